// The coin multiplier twins: the pointer's sweep, what each band pays and counts to, the rounding of
// halves, the video that is dismissed, missing, foreign or repeated, and where the button stands.
#include "run/multiplicar_moneda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/transiciones.h"
#include "run/escena_fin.h"
#include "runtime/system_services.h"
#include "support/guardados_contados.h"

namespace {

using namespace juego;
using prueba::EscenaFin;
using Resultado = rt::FakeAdverts::ShowOutcome;

// A run-end screen with its multiplier, as the run's end lays them out with a video loaded.
struct ConMultiplicador {
    // The scene owns the engine, and the two pointers below borrow objects living in it, so they
    // are good while the scene lasts and those objects have not been destroyed.
    EscenaFin f;
    PantallaFinPartida* pantalla = nullptr;
    MultiplicadorMoneda* multiplicador = nullptr;

    // The run's coins m and the loaded video are in place before either object is created, as they
    // would be when a run has just ended.
    ConMultiplicador(std::int64_t m, bool derrota) {
        f.g().puntajePartida = m;
        f.cargar_video();
        rt::Engine& e = f.engine();
        if (derrota) {
            // In both layouts the multiplier stands 50 units above the screen's button and one
            // depth nearer than it.
            pantalla = &e.create<BtnTerminarPartida>(108, 290, -2);
            multiplicador = &e.create<BtnMultiplicarMonedaPerder>(108, 240, -3);
        } else {
            pantalla = &e.create<BtnSuperarPartidaContinuar>(108, 290, -1);
            multiplicador = &e.create<BtnAnuncioMultiplicarMoneda>(108, 240, -2);
        }
    }
    rt::Engine& engine() { return f.engine(); }
    // A new file object reads the store on every call, so the figure is what was saved and not a
    // copy held by some object.
    std::uint64_t monedas_guardadas() {
        return ArchivoDatosGuardados(f.e.arnes().juego().almacen(), engine().log())
            .leer(&DatosGuardados::TotalDeMonedas);
    }
    // The pointer stopped at x by a tap that shows a video with this outcome.
    void tocar_en(int x, Resultado resultado = Resultado::Completed) {
        // Position and speed are both set before the tap: with the speed left on, the pointer
        // would step 15 during the tap's own frames and could land in another band.
        multiplicador->xPuntero = x;
        multiplicador->velocidad = 0;
        f.anuncios.script_show(resultado, 1);
        f.tocar(108, 240);
        // The outcome comes back as an event some frames after the tap, so the payment is ready to
        // check after these three.
        f.e.frames(3);
    }
    const std::vector<std::string>& toasts() { return engine().services().system->toasts(); }
};

TEST(MultiplicadorMoneda, EachBandPaysItsExtraAndTheScreenCountsToTheTotalOffered) {
    struct Case {
        std::int64_t m;
        int x;
        bool derrota;
        // The total is m plus the extra: 10 coins with an extra of 20 give 30.
        std::int64_t extra, total;
    };
    // The bands depend on the distance to 540. Up to 90 away (450, 630) the extra is twice m, from
    // 105 to 270 it is m, and from 285 on it is half of m. Since the pointer moves in steps of 15,
    // 450 and 435 are neighbouring stops on either side of a limit. Halves round up: 7 gives 3.5,
    // paid as 4, for a total of 11.
    const Case cases[] = {
        {10, 450, false, 20, 30}, {10, 630, true, 20, 30}, {10, 270, false, 10, 20}, {10, 435, true, 10, 20},
        {10, 645, false, 10, 20}, {10, 810, true, 10, 20}, {10, 255, false, 5, 15},  {10, 825, true, 5, 15},
        {7, 135, false, 4, 11},   {7, 960, true, 4, 11},   {7, 540, false, 14, 21},  {0, 540, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " at " << c.x << (c.derrota ? " lost" : " passed"));
        ConMultiplicador s(c.m, c.derrota);
        ArchivoDatosGuardados archivo(s.f.e.arnes().juego().almacen(), s.engine().log());
        // Mission 6 is made current before the tap, so that the advert has a progress count to
        // move.
        archivo.modificar([](DatosGuardados& d) { d.set_MisionActual(3, 6); });
        // The check is on the difference, which shows that the video adds the extra alone and does
        // not pay the run's own m a second time.
        const std::uint64_t antes = s.monedas_guardadas();
        s.tocar_en(c.x);
        EXPECT_EQ(s.monedas_guardadas() - antes, static_cast<std::uint64_t>(c.extra));
        EXPECT_EQ(s.multiplicador->monedas, c.extra);
        EXPECT_FALSE(s.multiplicador->darRecompensa);
        EXPECT_EQ(s.multiplicador->image_alpha, 0.3);
        EXPECT_EQ(s.pantalla->monedaObetivo, c.total);
        EXPECT_EQ(s.pantalla->textoBoton, "Continuar");
        // The record depends on the screen: 10 after a lost run, 6 after a passed level, and
        // exactly one entry per video.
        EXPECT_EQ(s.f.registros("Anuncios"), std::vector<std::int64_t>{c.derrota ? 10 : 6});
        EXPECT_EQ(archivo.leer(&DatosGuardados::ProgresoDeMision, 6), 1)
            << "counted, also with nothing to pay";
        // Both counters climb a little per frame; 120 frames let them come to rest on the same
        // total.
        s.f.e.frames(120);
        EXPECT_EQ(s.pantalla->monedasMostrar, c.total);
        EXPECT_EQ(s.multiplicador->monedaMostrar, c.total) << "the total offered is the total paid";
    }
}

TEST(MultiplicadorMoneda, ThePointerSweepsFrom540TurningAt960AndAt135) {
    ConMultiplicador s(10, false);
    std::vector<int> x;
    // Entry i holds the position after i + 1 moves, so the first entry is already 555.
    for (int i = 0; i < 400; ++i) {
        s.f.e.frames(1);
        x.push_back(s.multiplicador->xPuntero);
    }
    // 28 moves of 15 from 540 make 420, which lands exactly on 960.
    EXPECT_EQ(x[27], 960) << "the first turn, on the 28th move";
    EXPECT_EQ(x[28], 945);
    EXPECT_EQ(*std::min_element(x.begin(), x.end()), 135);
    EXPECT_EQ(*std::max_element(x.begin(), x.end()), 960);
    // From 135 to 960 there are 55 steps, so a full sweep there and back repeats every 110 frames.
    // Index 100 lies past the first turn at either end.
    for (int i = 100; i + 110 < int(x.size()); ++i) EXPECT_EQ(x[size_t(i)], x[size_t(i + 110)]) << i;
    for (int v : x) EXPECT_EQ(v % 15, 0);
}

TEST(MultiplicadorMoneda, ADismissedVideoPaysNothingAndTheNextIsJudgedWhereThePointerStopped) {
    ConMultiplicador s(10, false);
    s.f.e.frames(2);
    // 300 is 240 away from 540, in the band that pays m once: the later grant must be 10, for a
    // total of 20.
    s.tocar_en(300, Resultado::DismissedEarly);
    // Still true, so the reward remains open for another video.
    EXPECT_TRUE(s.multiplicador->darRecompensa);
    EXPECT_TRUE(s.f.registros("Anuncios").empty());
    EXPECT_EQ(s.pantalla->monedaObetivo, 10);
    s.f.e.frames(30);
    EXPECT_EQ(s.multiplicador->xPuntero, 300) << "stopped for good";
    ASSERT_TRUE(s.f.anuncios.rewarded_loaded()) << "the next video was asked for";

    // This tap goes out without touching the pointer, so the amount rests on where the first tap
    // left it.
    s.f.anuncios.script_show(Resultado::Completed, 1);
    s.f.tocar(108, 240);
    s.f.e.frames(3);
    EXPECT_EQ(s.pantalla->monedaObetivo, 20);
    EXPECT_EQ(s.multiplicador->monedas, 10);
}

TEST(MultiplicadorMoneda, NoVideoAForeignRewardARepeatedRewardAndATapAfterTheGrant) {
    ConMultiplicador s(10, true);
    rt::Engine& e = s.engine();
    s.f.vaciar_video();

    // No video: the toast and a load; the pointer sweeps on.
    const int x = s.multiplicador->xPuntero;
    s.f.tocar(108, 240);
    EXPECT_EQ(s.toasts().back(), "No se ha cargado el anuncio, vuelve a intentarlo por favor.");
    // The tap runs frames of its own, which is why the pointer has already moved here.
    EXPECT_NE(s.multiplicador->xPuntero, x);
    s.f.e.frames(2);
    EXPECT_TRUE(s.f.anuncios.rewarded_loaded());

    // Its own video on screen, and a reward for a video another screen showed: nothing is paid.
    s.multiplicador->velocidad = 0;
    s.f.tocar(108, 240);
    ASSERT_TRUE(s.f.anuncios.on_screen());
    rt::AsyncEvent ajeno;
    ajeno.kind = rt::AsyncKind::Advert;
    // The kind and type are those of a real reward; what differs is the request number, 999, which
    // must not match the one being waited for.
    ajeno.set("type", "reward_earned").set("request", 999);
    e.post_async(ajeno);
    s.f.e.frames(2);
    EXPECT_TRUE(s.multiplicador->darRecompensa);

    // Its own reward, then the same reward once more: one grant.
    s.f.anuncios.close(true);
    s.f.e.frames(2);
    EXPECT_FALSE(s.multiplicador->darRecompensa);
    const std::uint64_t pagado = s.monedas_guardadas();
    std::string propia;
    // The request number is the last word of the logged call. The loop runs to the end, so the
    // latest video shown is the one kept.
    for (const std::string& l : s.f.anuncios.calls())
        if (l.rfind("show_rewarded", 0) == 0) propia = l.substr(l.rfind(' ') + 1);
    rt::AsyncEvent repetido = ajeno;
    // The copy keeps the reward's type and replaces its request with the number already paid.
    repetido.set("request", propia);
    e.post_async(repetido);
    s.f.e.frames(2);
    EXPECT_EQ(s.monedas_guardadas(), pagado);
    EXPECT_EQ(s.f.registros("Anuncios"), std::vector<std::int64_t>{10});

    // After the grant a tap shows nothing, even with a video loaded.
    s.f.e.frames(3);
    ASSERT_TRUE(s.f.anuncios.rewarded_loaded());
    // Calls made before the tap include a genuine show, so the search below starts after them.
    const size_t llamadas = s.f.anuncios.calls().size();
    s.f.tocar(108, 240);
    EXPECT_EQ(s.toasts().back(), "Ya se te otorgó esta recompensa.");
    for (size_t i = llamadas; i < s.f.anuncios.calls().size(); ++i)
        EXPECT_EQ(s.f.anuncios.calls()[i].rfind("show_rewarded", 0), std::string::npos);
}

TEST(MultiplicadorMoneda, ALateRewardRunsTheCountOnAndCountsTheAdvertForTheMissions) {
    ConMultiplicador s(10, false);
    ArchivoDatosGuardados archivo(s.f.e.arnes().juego().almacen(), s.engine().log());
    archivo.modificar([](DatosGuardados& d) { d.set_MisionActual(3, 6); });
    s.f.g().sonido = true;
    // The first count must have finished at 10 before the reward arrives; otherwise the second
    // count would not be told apart from it.
    s.f.e.frames(100);
    ASSERT_EQ(s.pantalla->monedasMostrar, 10);
    const rt::AssetId tick = s.engine().assets().sound("snd_aumentar_puntaje");
    const int ticks = s.f.e.audio().times_played(tick);
    {
        // The block limits the counter's life to the tap and the payment, leaving the setup's own
        // save outside the count.
        prueba::GuardadosContados contados(s.engine());
        s.tocar_en(540);
        s.f.e.frames(10);
        EXPECT_EQ(contados.guardados(), 1) << "the extra coins and the advert's count in one save";
    }
    EXPECT_EQ(s.pantalla->monedasMostrar, 30);
    // Going on from 10 to 30 takes two ticks more, not a fresh count from 0.
    EXPECT_EQ(s.f.e.audio().times_played(tick), ticks + 2);
    EXPECT_EQ(archivo.leer(&DatosGuardados::ProgresoDeMision, 6), 1);
}

TEST(MultiplicadorMoneda, ItsBoxNeverMeetsItsScreensButtonSoATapOnItStays) {
    for (bool derrota : {false, true}) {
        SCOPED_TRACE(derrota ? "game over" : "level passed");
        ConMultiplicador s(10, derrota);
        EXPECT_FALSE(s.multiplicador->bbox().overlaps(s.pantalla->bbox()));
        s.f.e.frames(2);
        // The multiplier is tapped first, since the tap on the screen's button starts the
        // transition that the first check needs absent.
        s.f.tocar(108, 240);
        EXPECT_FALSE(s.engine().exists<TransicionFlush>());
        s.f.tocar(108, 290);
        EXPECT_TRUE(s.engine().exists<TransicionFlush>());
    }
}

}  // namespace
