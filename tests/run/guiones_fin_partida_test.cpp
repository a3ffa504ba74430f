// The run-end scripts of tools/scripts played from boot, as the headless runner plays them with
// --seed 7 and --start-level: a bonus level that passes itself and the next-level button into the
// level after it, the same with a booster bought in the pre-run menu, and a level left alone to the
// revive offer, "Omitir" and the game-over screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/mensajes.h"
#include "online/registros.h"
#include "rewards/ruleta_revivir.h"
#include "run/compra_boosters.h"
#include "run/control_juego.h"
#include "run/menu_prepartida.h"
#include "run/multiplicar_moneda.h"
#include "run/pantallas_fin_partida.h"
#include "runtime/graphics_measure.h"
#include "runtime/particle_world.h"
#include "runtime/script.h"
#include "support/arnes.h"
#include "support/guion.h"

namespace {

using namespace juego;

// The runner's services as a headless run has them without a GL context: text measured like the
// real renderer, the particle world, and the seed of the script's comment.
class Corrida {
  public:
    // `preparar` writes the save file the boot then finds.
    explicit Corrida(std::int64_t nivel, std::function<void(DatosGuardados&)> preparar = {})
        : arnes_(servicios(), configuracion()) {
        // The harness received only the addresses of the two services. The assets exist once its
        // engine does, so both services are tied to them here, before the boot runs anything that
        // could measure text or make particles.
        particulas_.set_assets(&arnes_.engine().assets());
        graficos_.attach(&arnes_.engine().assets(), prueba::carpeta_recursos());
        // An empty function tests false, so a run without a preparation keeps the save as it is.
        // The write has to come before arrancar.
        if (preparar) archivo().modificar(preparar);
        arnes_.arrancar();
        // Only asks for the level. The room changes during the frames that jugar runs, which is
        // why every expected room list starts with rm_arranque.
        comenzar_partida(arnes_.juego(), nivel);
    }

    // Plays the script to the given frame, noting each room entered and the frame the first
    // instance of a watched kind appeared.
    template <class... Vigilados>
    void jugar(const char* guion, std::uint64_t hasta) {
        // A script that fails to load ends only this method, because ASSERT returns from the
        // function it stands in. The calling test goes on to its own checks and fails there too.
        rt::InputScript s;
        ASSERT_EQ(prueba::cargar_guion(s, guion), std::nullopt);
        // Frames count from 1, and the input of frame f is fed before that frame runs. The rooms
        // and the watched kinds are read after it, so a recorded f is the first frame that ended
        // with the instance present.
        for (std::uint64_t f = 1; f <= hasta; ++f) {
            s.feed(f, engine().input(), [](const std::string&) { return false; });
            arnes_.frames(1);
            prueba::anotar_sala(salas, engine());
            ((vigilar<Vigilados>(f)), ...);
        }
        // `hasta` must reach past the script's last input, or the run stops short and this fails.
        EXPECT_TRUE(s.finished());
    }

    rt::Engine& engine() { return arnes_.engine(); }
    EstadoGlobal& g() { return arnes_.estado(); }
    // Builds a handle on the game's own store at each call, so it serves both the preparation
    // before the boot and the checks after the run.
    ArchivoDatosGuardados archivo() { return {arnes_.juego().almacen(), engine().log()}; }

    // Rooms in the order entered. A room entered again is listed again: a second
    // rm_nivel_procedural is the next level.
    std::vector<std::string> salas;
    // At most one entry for each watched kind, in order of first appearance. A kind that never
    // came has no entry, so the size tells how many were seen.
    std::vector<std::pair<std::string, std::uint64_t>> apariciones;

  private:
    // Later instances of a kind already noted are ignored. Kinds that first appear in the same
    // frame are noted in the order of jugar's template arguments, which an index into
    // `apariciones` then depends on.
    template <class T>
    void vigilar(std::uint64_t f) {
        const std::string nombre(T::static_kind().name());
        for (const auto& [n, _] : apariciones)
            if (n == nombre) return;
        if (engine().exists<T>()) apariciones.push_back({nombre, f});
    }
    // Called from the constructor's initializer list. The two members it points to are already
    // built, because members are initialized in the order they are declared.
    rt::Services servicios() {
        rt::Services s;
        s.particles = &particulas_;
        s.graphics = &graficos_;
        return s;
    }
    // Static because it is called while the object is still being built.
    static Configuracion configuracion() {
        Configuracion c;
        c.semilla = 7;
        return c;
    }
    rt::ParticleWorld particulas_;  // declared before the game: both outlive it
    rt::MeasuringGraphics graficos_;
    prueba::Arnes arnes_;
};

TEST(GuionesFinPartida, ABonusLevelPassesItselfAndTheNextLevelButtonStartsTheNext) {
    // The skip returns before a Corrida is built, so no service is attached to an empty folder.
    if (prueba::carpeta_recursos().empty()) GTEST_SKIP() << "needs the generated assets";
    Corrida c(10);
    // RuletaRevivir is watched only to prove that it never comes.
    c.jugar<BtnSuperarPartidaContinuar, BtnAnuncioMultiplicarMoneda, BtnSiguienteNivel, RuletaRevivir>(
        "siguiente_nivel.txt", 3300);
    EXPECT_EQ(c.salas, (std::vector<std::string>{"rm_arranque", "rm_nivel_procedural", "rm_partida_terminada",
                                                 "rm_nivel_procedural"}));
    // Guards the three indexed reads below. A fourth entry could only be the revive offer, which
    // the loop further down rejects.
    ASSERT_GE(c.apariciones.size(), 3u);
    EXPECT_EQ(c.apariciones[0].first, "BtnSuperarPartidaContinuar");
    EXPECT_LT(c.apariciones[0].second, 3100u) << "the screen stands before the script's tap";
    EXPECT_EQ(c.apariciones[1].first, "BtnAnuncioMultiplicarMoneda");
    EXPECT_EQ(c.apariciones[2].first, "BtnSiguienteNivel");
    for (const auto& [n, _] : c.apariciones)
        EXPECT_NE(n, "RuletaRevivir") << "an invincible run loses no life";
    EXPECT_EQ(c.g().nivelActual, 11);
    EXPECT_TRUE(c.engine().exists<ControlJuego>()) << "level 11 runs";
    EXPECT_GT(c.g().velocidad, 0);
    EXPECT_EQ(c.archivo().leer(&DatosGuardados::NivelActual), 11);
    EXPECT_EQ(c.archivo().leer(&DatosGuardados::Nivel, 11), 1);
    EXPECT_EQ(c.archivo().leer(&DatosGuardados::Tutorial), 1);
    EXPECT_EQ(c.archivo().leer(&DatosGuardados::GenerarNivel), 1) << "level 11's chunks, drawn anew";
}

TEST(GuionesFinPartida, TheNextLevelsMenuBuysABoosterWithNoStockAndTheRunTakesIt) {
    if (prueba::carpeta_recursos().empty()) GTEST_SKIP() << "needs the generated assets";
    // With no stock of booster 2, a tap on it opens the buy dialog instead of choosing it, and
    // 1,000 coins cover its price of 500. The other boosters keep the stock of a new save, 3 each,
    // as checked at the end.
    Corrida c(10, [](DatosGuardados& d) {
        d.set_CantidadDeBoosterDisponible(2, 0);
        d.set_TotalDeMonedas(1000);
    });
    c.jugar<FondoMenuPrepartida, CerrarComprarBoosters, MensajeGeneral>("comprar_booster.txt", 3450);
    EXPECT_EQ(c.salas, (std::vector<std::string>{"rm_arranque", "rm_nivel_procedural", "rm_partida_terminada",
                                                 "rm_nivel_procedural"}));
    ASSERT_EQ(c.apariciones.size(), 3u);
    // Exact frames, 30 apart: menu, buy dialog, message. A change that delays the answer to a tap
    // by a single frame fails here.
    EXPECT_EQ(c.apariciones[0], (std::pair<std::string, std::uint64_t>{"FondoMenuPrepartida", 3201}));
    EXPECT_EQ(c.apariciones[1], (std::pair<std::string, std::uint64_t>{"CerrarComprarBoosters", 3231}));
    EXPECT_EQ(c.apariciones[2], (std::pair<std::string, std::uint64_t>{"MensajeGeneral", 3261}));
    EXPECT_EQ(c.g().nivelActual, 11);
    EXPECT_TRUE(c.engine().exists<ControlJuego>()) << "level 11 runs";
    EXPECT_EQ(c.g().municionLimite, 8) << "with booster 2";
    // One read of the whole record, so the stock, the balance and the balance inside the logged
    // post are compared from the same state.
    c.archivo().leer([&](const DatosGuardados& d) {
        EXPECT_EQ(d.CantidadDeBoosterDisponible(2), 2u) << "3 bought, 1 taken by the run, once";
        for (int k : {1, 3, 4}) EXPECT_EQ(d.CantidadDeBoosterDisponible(k), 3u) << "booster " << k;
        EXPECT_EQ(d.UltimaVezQueSeUsoElBooster(2), 1);
        EXPECT_EQ(d.TutorialDeBoosters(), 1);
        EXPECT_EQ(d.TotalDeMonedas(), c.g().TotalMonedas);
        // The price of 500 stands on the left because the coins won in level 10 are not fixed.
        // With 40 of them the balance would be 1,000 + 40 - 500 = 540, and 540 + 500 passes the
        // bound.
        EXPECT_GE(d.TotalDeMonedas() + 500, 1000u) << "1,000 and what level 10 banked, less the pack";
        EXPECT_TRUE(c.engine().log().contains("Se envió: password=&ID=2&Tabla=CompraDeBoosters&Moneda=" +
                                              std::to_string(d.TotalDeMonedas())))
            << "the record posted with the balance after the payment";
    });
}

TEST(GuionesFinPartida, ALevelLeftAloneReachesTheOfferAndOmitirEndsTheRun) {
    if (prueba::carpeta_recursos().empty()) GTEST_SKIP() << "needs the generated assets";
    Corrida c(3);
    c.jugar<RuletaRevivir, BtnTerminarPartida, BtnMultiplicarMonedaPerder>("revivir_omitir.txt", 800);
    // Unlike a passed level, a lost one does not go to rm_partida_terminada: the offer and the
    // game-over buttons come up in the level's own room.
    EXPECT_EQ(c.salas, (std::vector<std::string>{"rm_arranque", "rm_nivel_procedural"}));
    ASSERT_EQ(c.apariciones.size(), 3u);
    EXPECT_EQ(c.apariciones[0].first, "RuletaRevivir");
    EXPECT_LT(c.apariciones[0].second, 700u) << "the offer stands before the script's tap";
    // The tap lands with its release, one frame after the press.
    EXPECT_EQ(c.apariciones[1], (std::pair<std::string, std::uint64_t>{"BtnTerminarPartida", 701}));
    // Both buttons come in frame 701. This one is second only because it follows
    // BtnTerminarPartida in the template arguments.
    EXPECT_EQ(c.apariciones[2], (std::pair<std::string, std::uint64_t>{"BtnMultiplicarMonedaPerder", 701}));
    EXPECT_FALSE(c.engine().exists<RuletaRevivir>());
    EXPECT_EQ(c.g().vidas, 0);
    // The save starts without coins, so the total has to equal this run's score. Banking twice
    // would give double.
    EXPECT_EQ(c.g().TotalMonedas, static_cast<std::uint64_t>(c.g().puntajePartida)) << "the run, banked once";
    EXPECT_EQ(c.archivo().leer(&DatosGuardados::TotalDeMonedas), c.g().TotalMonedas);
    // A registration still waiting for its answer is a live instance, so the list holds each post
    // with its level and its result. A second registration would add a pair.
    std::vector<std::pair<std::int64_t, int>> posts;
    for (const RegistrarNivelEnBd* r : c.engine().all<RegistrarNivelEnBd>())
        posts.push_back({r->_ID, r->_Resultado});
    EXPECT_EQ(posts, (std::vector<std::pair<std::int64_t, int>>{{3, 0}}))
        << "one lost result, still unanswered";
}

}  // namespace
