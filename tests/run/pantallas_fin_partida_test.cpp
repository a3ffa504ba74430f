// The run-end screens (the count-up with its ticks, the layout and label with and without a
// multiplier, the tap that leaves), the room after a passed level with its next-level button, its
// one mission merge and its back key.
#include "run/pantallas_fin_partida.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/intro.h"
#include "core/transiciones.h"
#include "run/control_juego.h"
#include "run/escena_fin.h"
#include "run/menu_prepartida.h"
#include "runtime/graphics_recording.h"
#include "support/guardados_contados.h"

namespace {

using namespace juego;
using prueba::EscenaFin;
using Capa = rt::RecordingGraphics::Layer;

// Only the overlay layer is searched and the whole string must match, so an amount has to be asked
// for as it is drawn, "1,234" and not "1234". The result is null when nothing drawn matches, so
// callers check it before they read its position.
const rt::RecordingGraphics::Text* texto(const rt::RecordingGraphics& g, std::string_view t) {
    for (const auto* x : g.texts_on(Capa::Overlay))
        if (x->text == t) return x;
    return nullptr;
}

TEST(PantallaFinPartida, CountsUpByTenFrom45FramesOnWithATickEachRise) {
    // Each case follows one score through the count: the amounts right after the wait, the ticks
    // up to the end and the text left on screen.
    struct Case {
        std::int64_t puntaje;
        std::vector<std::int64_t> primeros;  // shown in frames 45, 46, ... after the creation
        int ticks;
        const char* final;
    };
    // A rise adds 10 or whatever is left, and each rise ticks once. 15 goes 10, 15 and then stays,
    // for 2 ticks; 1234 takes 123 full rises and a last one of 4, for 124 ticks; 0 never rises and
    // stays silent.
    const Case cases[] = {
        {0, {0, 0, 0}, 0, "0"},
        {15, {10, 15, 15}, 2, "15"},
        {1234, {10, 20, 30}, 124, "1,234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.puntaje);
        rt::RecordingGraphics dibujos;
        EscenaFin f({}, &dibujos);
        f.g().sonido = true;
        f.g().puntajePartida = c.puntaje;
        auto& p = f.engine().create<BtnSuperarPartidaContinuar>(108, 260, -1);
        const rt::AssetId tick = f.engine().assets().sound("snd_aumentar_puntaje");
        // Stops one frame short of the first rise, so the loop below sees frame 45 as its first.
        f.e.frames(44);
        EXPECT_EQ(p.monedasMostrar, 0) << "nothing counts for 45 frames";
        EXPECT_EQ(f.e.audio().times_played(tick), 0);
        for (std::int64_t esperado : c.primeros) {
            f.e.frames(1);
            EXPECT_EQ(p.monedasMostrar, esperado);
        }
        // With the 3 frames above this makes 203 counting frames. The longest case needs 124, so
        // the rest show that the amount and the ticks stay put once the target is reached.
        f.e.frames(200);
        EXPECT_EQ(p.monedasMostrar, c.puntaje) << "never past the target";
        EXPECT_EQ(f.e.audio().times_played(tick), c.ticks);
        EXPECT_NE(texto(dibujos, c.final), nullptr);
    }
}

TEST(PantallaFinPartida, LayoutAndLabelFollowItsOwnMultiplier) {
    struct Case {
        const char* name;
        bool derrota;
        bool multiplicador;
        double y;  // the screen's view y
        double titulo_y, cuenta_y;
        const char* etiqueta;
    };
    // Text is placed in overlay points, 5 to a room unit: a screen at 290 has its centre at 1450.
    // The title stands 860 above that with a multiplier and 460 without, and the amount is 130
    // below the title in both, for example 590 and 720.
    const Case cases[] = {
        {"level passed with a multiplier", false, true, 290, 1450 - 860, 1450 - 730, "No, gracias"},
        {"level passed alone", false, false, 260, 1300 - 460, 1300 - 330, "Continuar"},
        {"game over with a multiplier", true, true, 290, 1450 - 860, 1450 - 730, "No, gracias"},
        {"game over alone", true, false, 210, 1050 - 460, 1050 - 330, "Continuar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::RecordingGraphics dibujos;
        EscenaFin f({}, &dibujos);
        rt::Engine& e = f.engine();
        f.g().puntajePartida = 30;
        // Held by the base type so that both screens go through the same checks below.
        PantallaFinPartida* p = nullptr;
        // The multiplier is created after the screen, so the layout cannot be settled by what
        // exists when the screen itself is created.
        if (c.derrota) {
            p = &e.create<BtnTerminarPartida>(108, c.y, -2);
            if (c.multiplicador) e.create<BtnMultiplicarMonedaPerder>(108, 240, -3);
        } else {
            p = &e.create<BtnSuperarPartidaContinuar>(108, c.y, -1);
            if (c.multiplicador) e.create<BtnAnuncioMultiplicarMoneda>(108, 240, -2);
        }
        // A multiplier of the other screen changes nothing.
        if (c.derrota)
            e.create<BtnAnuncioMultiplicarMoneda>(108, 500, -2);
        else
            e.create<BtnMultiplicarMonedaPerder>(108, 500, -3);
        // Long enough for both the fade and the count: a score of 30 shows 10, 20 and 30 in frames
        // 45 to 47.
        f.e.frames(60);
        const auto* titulo = texto(dibujos, c.derrota ? "PERDISTE TUS VIDAS" : "NIVEL SUPERADO");
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->y, c.titulo_y);
        EXPECT_EQ(titulo->alpha, 1) << "faded in after 50 frames";
        const auto* cuenta = texto(dibujos, "30");
        ASSERT_NE(cuenta, nullptr);
        EXPECT_EQ(cuenta->y, c.cuenta_y);
        const auto* etiqueta = texto(dibujos, c.etiqueta);
        ASSERT_NE(etiqueta, nullptr);
        EXPECT_EQ(etiqueta->y, c.y * 5);

        // Pressed, the label sinks 5 pixels.
        e.input().touch_down(540, c.y * 5);
        // The finger stays down, so the press can be seen without the tap that would leave the
        // screen.
        f.e.frames(1);
        EXPECT_EQ(p->image_index, 1);
        // The label is looked up again because the earlier pointer came from the drawing before
        // the press.
        EXPECT_EQ(texto(dibujos, c.etiqueta)->y, c.y * 5 + 5);
    }
}

TEST(BtnTerminarPartida, BanksAndMergesOnceAndATapAtOnceLeavesForTheMainMenu) {
    EscenaFin f;
    rt::Engine& e = f.engine();
    ArchivoDatosGuardados archivo(f.e.arnes().juego().almacen(), e.log());
    archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 100);
    f.g().puntajePartida = 35;
    f.g().misiones[0] = 4;  // chests opened; kind 0 stands in a row of a new file
    f.e.audio().manager_play_looped("CancionJuego");
    {
        // Counting starts here, after the 100 coins were written, so that setup save is not among
        // those counted.
        prueba::GuardadosContados contados(e);
        f.perder_la_ultima_vida();  // no video: the game-over screen alone
        EXPECT_EQ(contados.guardados(), 1) << "the coins and the missions in one save";
    }
    ASSERT_TRUE(e.exists<BtnTerminarPartida>());
    EXPECT_EQ(f.g().TotalMonedas, 135u);

    f.tocar(108, 210);
    EXPECT_TRUE(e.exists<TransicionFlush>());
    EXPECT_FALSE(f.e.audio().manager_is_playing("CancionJuego"));
    f.tocar(108, 210);  // a second tap during the slide starts nothing more
    EXPECT_EQ(e.count<TransicionFlush>(), 1);
    // The limit of 200 frames turns a slide that never ends into a failed expectation instead of a
    // hang.
    for (int i = 0; i < 200 && e.room_name() != "rm_menu_principal"; ++i) f.e.frames(1);
    EXPECT_EQ(e.room_name(), "rm_menu_principal");
    // Read after the room change, so banking again on the way out would show: 35 more would make
    // 170.
    EXPECT_EQ(archivo.leer(&DatosGuardados::TotalDeMonedas), 135u);
    EXPECT_EQ(archivo.leer(&DatosGuardados::ProgresoDeMision, 0), 4u);
}

// The harness's real rooms, entered after the boot.
class SalaTerminada {
  public:
    // The order matters: the boot comes first, then the state of the finished run, and the room
    // last, so that it starts with level 11 and the mission progress of 6 already in place.
    SalaTerminada() {
        arnes.arrancar();
        arnes.estado().sonido = false;
        arnes.estado().nivelActual = 11;
        arnes.estado().misiones[0] = 6;
        arnes.engine().start("rm_partida_terminada");
    }
    prueba::Arnes arnes;
    rt::Engine& engine() { return arnes.engine(); }
    ArchivoDatosGuardados archivo() { return {arnes.juego().almacen(), engine().log()}; }
    // Waits for the pending room change as well as for the transition, since either can outlast
    // the other. It gives up quietly after 300 frames, so callers check the room name themselves.
    void esperar_transicion() {
        for (int i = 0; i < 300 && (engine().exists<Transicion>() || engine().room_change_pending()); ++i)
            arnes.frames(1);
    }
};

TEST(ControlPartidaTerminada, MergesTheRunOnceAndTheNextLevelButtonOpensTheMenuOfTheUnlockedLevel) {
    SalaTerminada s;
    rt::Engine& e = s.engine();
    const BtnSiguienteNivel* boton = e.first<BtnSiguienteNivel>();
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->x, 108);
    EXPECT_EQ(boton->y, 330);
    EXPECT_EQ(boton->depth(), 0);
    // Many frames rather than one, so a merge repeated while the room runs would be noticed.
    s.arnes.frames(30);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::ProgresoDeMision, 0), 6u) << "merged once";

    // A booster chosen before, with its stock: the menu opens with none chosen or granted.
    s.archivo().modificar(&DatosGuardados::set_CantidadDeBoosterDisponible, 1, 3);
    s.arnes.estado().boostersActivados[0] = 1;
    s.arnes.estado().boosterExtra = 0;

    // Behind a popup the button shows no press and takes no tap.
    mostrar_mensaje(*e.first<ControlPartidaTerminada>(), "Prueba");
    e.input().touch_down(540, 1650);
    // One frame between touch and lift lets the pressed image be checked while the finger is still
    // down, at the button's own place (108 x 5, 330 x 5).
    s.arnes.frames(1);
    EXPECT_EQ(e.first<BtnSiguienteNivel>()->image_index, 0);
    e.input().touch_up(540, 1650);
    s.arnes.frames(1);
    EXPECT_FALSE(e.exists<Transicion>());
    e.for_each<MensajeGeneral>([](rt::Instance& m) { m.destroy(); });
    s.arnes.frames(1);

    // The same point as before, now with the popup gone: this shows that it was the popup that
    // held the tap back.
    s.arnes.tap(540, 1650);
    ASSERT_TRUE(e.exists<FondoMenuPrepartida>());
    EXPECT_EQ(e.first<FondoMenuPrepartida>()->nivel, 11);
    // The menu opens inside this room; the transition begins only with the start button tapped
    // further down.
    EXPECT_FALSE(e.exists<Transicion>());
    EXPECT_EQ(s.arnes.estado().boosterExtra, -1);
    for (int b : s.arnes.estado().boostersActivados) EXPECT_EQ(b, 0);
    // While the menu is open the back key leads nowhere.
    e.input().back_key();
    s.arnes.frames(2);
    EXPECT_FALSE(e.exists<Transicion>());
    EXPECT_TRUE(e.exists<FondoMenuPrepartida>());

    const BtnComenzarPartida* comenzar = e.first<BtnComenzarPartida>();
    ASSERT_NE(comenzar, nullptr);
    s.arnes.tap(comenzar->x * 5, comenzar->y * 5);
    EXPECT_TRUE(e.exists<Transicion>());
    s.esperar_transicion();
    EXPECT_EQ(e.room_name(), "rm_nivel_procedural");
    EXPECT_EQ(s.arnes.estado().nivelActual, 11);
    // The stock of 3 is still whole after the level has started, because the menu dropped the
    // earlier choice.
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, 1), 3u) << "nothing charged";
    EXPECT_EQ(s.arnes.estado().vidas, 3);
}

TEST(ControlPartidaTerminada, TheBackKeyFadesToTheMainMenuWhenNoPopupIsOpen) {
    SalaTerminada s;
    rt::Engine& e = s.engine();
    s.arnes.frames(1);
    mostrar_mensaje(*e.first<ControlPartidaTerminada>(), "Prueba");
    e.input().back_key();
    s.arnes.frames(1);
    EXPECT_FALSE(e.exists<Transicion>());
    e.for_each<MensajeGeneral>([](rt::Instance& m) { m.destroy(); });
    // A frame without the popup passes before the key is pressed again, so the second press is
    // judged with none open.
    s.arnes.frames(1);
    e.input().back_key();
    s.arnes.frames(1);
    const Transicion* t = e.first<Transicion>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, 16777215);
    EXPECT_EQ(t->nivelalfa, rt::Fixed(0.05));
    s.esperar_transicion();
    EXPECT_EQ(e.room_name(), "rm_menu_principal");
}

}  // namespace
