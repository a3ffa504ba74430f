// The pause: what the tap on the pause button puts to sleep and creates, the menu's buttons and
// their confirmations, the countdown and how the run comes back, the restart and the exit.
#include "run/menu_pausa.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/control_anuncios.h"
#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/transiciones.h"
#include "frontend/configuracion.h"
#include "online/inicio_sesion.h"
#include "run/control_juego.h"
#include "run/escena.h"
#include "run/fin_partida.h"
#include "run/personaje.h"
#include "runtime/audio_fake.h"
#include "runtime/engine.h"
#include "support/arnes.h"

namespace {

using namespace juego;

constexpr const char* kCancion = "CancionJuego";

// A generated level entered from the boot, as the pre-run menu's start does (with its fade), or at
// once. Touches are in room units: the level's view sits at the origin.
class Partida {
  public:
    // `preparar` runs after the boot, before the level is entered.
    explicit Partida(bool con_fundido = false, const std::function<void(Partida&)>& preparar = {},
                     int nivel = 2)
        : arnes_(servicios()) {
        arnes_.arrancar();
        arnes_.frames(1);
        if (preparar) preparar(*this);
        if (con_fundido) {
            comenzar_partida(arnes_.juego(), nivel);
            while (engine().room_name() != "rm_nivel_procedural") arnes_.frames(1);
        } else {
            estado().nivelActual = nivel;
            engine().start("rm_nivel_procedural");
            arnes_.frames(1);
        }
    }

    rt::Engine& engine() { return arnes_.engine(); }
    EstadoGlobal& estado() { return arnes_.estado(); }
    prueba::Arnes& arnes() { return arnes_; }
    rt::FakeAudio& audio() { return audio_; }
    prueba::Grabadora& graficos() { return graficos_; }
    ArchivoDatosGuardados archivo() { return {arnes_.juego().almacen(), engine().log()}; }
    Personaje* personaje() { return engine().first<Personaje>(); }
    ControlJuego* control() { return engine().first<ControlJuego>(); }

    void frames(int n) { arnes_.frames(n); }
    void tocar(double x, double y) { arnes_.tap(5 * x, 5 * y); }
    void pausar() { tocar(198, 18); }
    void atras() {
        engine().input().back_key();
        frames(1);
    }
    int veces(const char* sonido) { return audio_.times_played(engine().assets().sound(sonido)); }

  private:
    rt::Services servicios() {
        rt::Services s;
        s.graphics = &graficos_;
        s.audio = &audio_;
        return s;
    }
    rt::FakeAudio audio_;
    prueba::Grabadora graficos_;
    prueba::Arnes arnes_;
};

// The six buttons of the menu, at their view places and depths, in their order of creation.
void comprobar_menu(Partida& p) {
    rt::Engine& e = p.engine();
    struct Esperado {
        rt::Instance* i;
        double x, y;
        int depth;
    };
    const Esperado esperados[] = {
        {e.first<BtnVibracion>(), 66, 240, -2},         {e.first<BtnMusica>(), 108, 240, -2},
        {e.first<BtnSonido>(), 150, 240, -2},           {e.first<BtnReanudarPartida>(), 108, 141, -1},
        {e.first<BtnReiniciarPartida>(), 108, 172, -2}, {e.first<BtnSalirPartida>(), 108, 204, -2},
    };
    rt::InstanceId anterior = 0;
    for (const Esperado& x : esperados) {
        ASSERT_NE(x.i, nullptr);
        EXPECT_EQ(x.i->x, x.x);
        EXPECT_EQ(x.i->y, x.y);
        EXPECT_EQ(x.i->depth(), x.depth);
        EXPECT_GT(x.i->id(), anterior);
        anterior = x.i->id();
    }
}

TEST(MenuPausa, LaPausaDuermeLaPartidaYAbreElMenu) {
    struct Caso {
        const char* nombre;
        bool tecla_atras;
    };
    for (const Caso c : {Caso{"tap", false}, Caso{"back key", true}}) {
        SCOPED_TRACE(c.nombre);
        Partida p(true);
        rt::Engine& e = p.engine();
        ASSERT_TRUE(e.exists<Transicion>()) << "the entry's fade is still under way";
        p.frames(3);
        Personaje& jugador = *p.personaje();
        ControlJuego& control = *p.control();
        const double x = jugador.x, y = jugador.y;
        const rt::InstanceId boton = e.first<BtnPausa>()->id();
        if (c.tecla_atras)
            p.atras();
        else
            p.pausar();

        // Awake: what outlives the room (the fade, the login, the advert control) and the six
        // buttons, nothing of the run.
        for (rt::Instance* i : e.all<rt::Instance>()) {
            const bool esperado = i->persistent || i->is<BtnAjusteBase>() || i->is<BtnPausaBase>();
            EXPECT_TRUE(esperado) << i->kind().name();
        }
        EXPECT_TRUE(e.exists<InicioDeSesion>());
        EXPECT_TRUE(e.exists<ControlAnuncios>());
        EXPECT_TRUE(e.exists<Transicion>()) << "the fade goes on";
        comprobar_menu(p);
        EXPECT_EQ(e.count<BtnPausaBase>(), 3);
        EXPECT_TRUE(e.alive(boton));
        EXPECT_EQ(e.get(boton), nullptr) << "the button sleeps too";
        EXPECT_EQ(jugador.saltos, 0) << "the pausing tap makes no jump";
        EXPECT_EQ(jugador.vspeed(), 0);
        EXPECT_EQ(p.veces("snd_saltar"), 0);
        EXPECT_EQ(p.veces("snd_pausa"), 1);
        EXPECT_EQ(p.audio().manager_state(kCancion), rt::AudioModel::TrackState::paused);
        for (const char* capa : {"Fondo_1", "Fondo_2", "Fondo_3"})
            EXPECT_EQ(e.background(capa)->hspeed, 0) << capa;
        EXPECT_EQ(p.estado().xPersonaje, x);
        EXPECT_EQ(p.estado().yPersonaje, y);
        // Frozen: nothing of the run counts while the menu is up.
        const int pasos = control.pasos;
        p.frames(30);
        EXPECT_EQ(control.pasos, pasos);
        EXPECT_EQ(e.get(jugador.id()), nullptr);
    }
}

// The pause button takes nothing while the run is paused, counting down, or ended (the run's end
// switches it off), by tap or by back key.
TEST(MenuPausa, ElBotonDePausaInactivoNoTomaNada) {
    struct Caso {
        const char* nombre;
        void (*preparar)(Partida&);
    };
    const Caso casos[] = {
        {"menu open", [](Partida& p) { p.pausar(); }},
        {"counting down",
         [](Partida& p) {
             p.pausar();
             p.tocar(108, 141);
         }},
        {"run lost (the revive offer or the game-over screen)",
         [](Partida& p) { terminar_partida(*p.control()); }},
        {"level passed", [](Partida& p) { superar_partida(*p.control()); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Partida p;
        c.preparar(p);
        const int pausas = p.veces("snd_pausa");
        const int menus = p.engine().count<BtnReanudarPartida>();
        p.pausar();
        p.atras();
        p.frames(1);
        EXPECT_EQ(p.veces("snd_pausa"), pausas);
        EXPECT_EQ(p.engine().count<BtnReanudarPartida>(), menus);
        EXPECT_FALSE(p.engine().exists<BtnPausa>());
    }
}

// "Reanudar": three ticks a second apart, the jumping figure blinking every 5 steps where the player
// stood, and the run awake exactly 3 seconds after the tap.
TEST(MenuPausa, LaCuentaAtrasDevuelveLaPartidaALos180Pasos) {
    for (const bool sonido : {true, false}) {
        SCOPED_TRACE(sonido ? "sound on" : "sound switched off in the menu");
        Partida p;
        rt::Engine& e = p.engine();
        p.frames(10);
        const rt::InstanceId jugador = p.personaje()->id();
        ControlJuego& control = *p.control();
        p.pausar();
        const int pasos = control.pasos;
        if (!sonido) p.tocar(150, 240);
        ASSERT_EQ(p.estado().sonido, sonido);
        p.tocar(108, 141);
        ASSERT_TRUE(e.exists<ContadorPausa>());
        EXPECT_EQ(e.count<BtnPausaBase>() + e.count<BtnAjusteBase>(), 0) << "the menu is gone";

        const rt::AssetId figura = e.assets().sprite("spr_saltando_1");
        std::vector<bool> vista;
        for (int f = 1; f <= 179; ++f) {
            p.frames(1);
            bool dibujada = false;
            for (const auto& d : p.graficos().dibujos)
                dibujada |= d.sprite == figura && d.frame == 0 && d.x == p.estado().xPersonaje &&
                            d.y == p.estado().yPersonaje;
            vista.push_back(dibujada);
            ASSERT_EQ(e.get(jugador), nullptr) << "frame " << f;
        }
        EXPECT_EQ(p.veces("snd_contador_pausa"), sonido ? 2 : 0);
        EXPECT_EQ(e.first<ContadorPausa>()->tiempo, 1);
        for (size_t i = 0; i < 30; ++i) EXPECT_EQ(vista[i], (i + 1) % 10 < 5) << "frame " << i + 1;
        p.frames(1);
        EXPECT_EQ(p.veces("snd_contador_pausa"), sonido ? 3 : 0);
        EXPECT_NE(e.get(jugador), nullptr);
        EXPECT_FALSE(e.exists<ContadorPausa>());
        EXPECT_TRUE(e.exists<BtnPausa>());
        EXPECT_EQ(control.pasos, pasos + 1) << "the run's first step back, in the same frame";
        p.pausar();
        EXPECT_TRUE(e.exists<BtnReanudarPartida>()) << "and it can pause again";
    }
}

// The song comes back only with music on at the countdown's end, from where it was, up to full
// volume; a run begun without music has played it silent all along.
TEST(MenuPausa, LaCancionVuelveSoloConMusica) {
    struct Caso {
        bool al_empezar, al_reanudar;
    };
    const Caso casos[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("music ") + (c.al_empezar ? "on" : "off") + " at the start, " +
                     (c.al_reanudar ? "on" : "off") + " at the resume");
        Partida p;
        // The run starts again with the music setting of the case.
        p.estado().musica = c.al_empezar;
        p.engine().room_restart();
        p.frames(40);
        EXPECT_EQ(p.audio().manager_current_volume(kCancion), c.al_empezar ? 1 : 0);
        p.pausar();
        if (c.al_empezar != c.al_reanudar) p.tocar(108, 240);
        ASSERT_EQ(p.estado().musica, c.al_reanudar);
        p.tocar(108, 141);
        p.frames(179);
        EXPECT_EQ(p.audio().manager_state(kCancion), rt::AudioModel::TrackState::paused);
        p.frames(1);
        p.frames(30);
        EXPECT_EQ(p.audio().manager_state(kCancion),
                  c.al_reanudar ? rt::AudioModel::TrackState::playing : rt::AudioModel::TrackState::paused);
        EXPECT_EQ(p.audio().manager_current_volume(kCancion), c.al_reanudar ? 1 : (c.al_empezar ? 1 : 0));
    }
}

// The audio manager's ramps run on through the pause; the controller's alarm waits for the run.
TEST(MenuPausa, UnDeslizDeTonoSigueDuranteLaPausa) {
    Partida p;
    p.audio().manager_pitch(kCancion, 0.5, 60);
    p.control()->alarm[0] = 10;
    p.pausar();
    p.frames(20);
    const double a_mitad = p.audio().manager_current_pitch(kCancion);
    EXPECT_LT(a_mitad, 1);
    EXPECT_GT(a_mitad, 0.5);
    p.frames(60);
    EXPECT_EQ(p.audio().manager_current_pitch(kCancion), 0.5);
    p.tocar(108, 141);
    p.frames(180);
    EXPECT_EQ(p.audio().manager_current_pitch(kCancion), 0.5) << "not restored while asleep";
    p.frames(40);
    EXPECT_EQ(p.audio().manager_current_pitch(kCancion), 1);
}

// "Reiniciar" and "Salir" open their confirmation; the tap that opens it does not reach the confirm
// button created under the finger; back rebuilds the menu as the pause made it, with each toggle's
// frame from its flag as it is now.
TEST(MenuPausa, LaConfirmacionYSuRegreso) {
    struct Caso {
        const char* nombre;
        double y;
        bool reiniciar;
    };
    const Caso casos[] = {{"Reiniciar", 172, true}, {"Salir", 204, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Partida p;
        rt::Engine& e = p.engine();
        p.pausar();
        p.tocar(108, 240);  // music off
        p.tocar(66, 240);   // vibration off
        // A point on the menu's button that the confirm button covers too.
        const double x = c.reiniciar ? 108 : 80;
        p.tocar(x, c.reiniciar ? c.y : 205);
        if (c.reiniciar) {
            ASSERT_TRUE(e.exists<BtnConfirmarReininiciarPartida>());
        } else {
            ASSERT_TRUE(e.exists<BtnConfirmarSalirPartida>());
        }
        EXPECT_FALSE(e.room_change_pending());
        EXPECT_FALSE(e.exists<Transicion>());
        EXPECT_EQ(e.count<BtnAjusteBase>() + e.count<BtnReanudarPartida>() + e.count<BtnReiniciarPartida>() +
                      e.count<BtnSalirPartida>(),
                  0);
        const BtnRegresarMenuPausa* atras = e.first<BtnRegresarMenuPausa>();
        ASSERT_NE(atras, nullptr);
        EXPECT_EQ(atras->x, 140);
        EXPECT_EQ(atras->y, 205);
        EXPECT_EQ(atras->depth(), 0);
        const rt::Instance* confirmar =
            c.reiniciar ? static_cast<rt::Instance*>(e.first<BtnConfirmarReininiciarPartida>())
                        : e.first<BtnConfirmarSalirPartida>();
        EXPECT_EQ(confirmar->x, 75);
        EXPECT_EQ(confirmar->depth(), -1);

        p.tocar(150, 205);
        comprobar_menu(p);
        EXPECT_EQ(e.first<BtnMusica>()->image_index, 2);
        EXPECT_EQ(e.first<BtnVibracion>()->image_index, 2);
        EXPECT_EQ(e.first<BtnSonido>()->image_index, 0);
        EXPECT_FALSE(e.exists<BtnRegresarMenuPausa>());
        EXPECT_FALSE(e.exists<BtnConfirmarReininiciarPartida>() || e.exists<BtnConfirmarSalirPartida>());
    }
}

// Two taps on the exit's confirm make one fade; the song stops; nothing of the run is banked and
// the stored level stays for the next attempt.
TEST(MenuPausa, SalirAbandonaLaPartidaSinGuardarNada) {
    Partida p(true);
    rt::Engine& e = p.engine();
    while (e.exists<Transicion>()) p.frames(1);
    const std::vector<int> bloques = p.control()->bloques;
    const std::uint64_t monedas = p.archivo().leer(&DatosGuardados::TotalDeMonedas);
    p.estado().puntajePartida = 40;
    p.pausar();
    p.tocar(108, 204);
    p.tocar(75, 205);
    p.tocar(75, 205);
    EXPECT_EQ(e.count<Transicion>(), 1);
    EXPECT_EQ(e.first<Transicion>()->_room, "rm_menu_principal");
    EXPECT_EQ(e.first<Transicion>()->nivelalfa, rt::Fixed(0.05));
    EXPECT_EQ(p.audio().manager_state(kCancion), rt::AudioModel::TrackState::stopped);
    for (int i = 0; i < 60 && e.room_name() != "rm_menu_principal"; ++i) p.frames(1);
    EXPECT_EQ(e.room_name(), "rm_menu_principal");
    EXPECT_EQ(p.archivo().leer(&DatosGuardados::TotalDeMonedas), monedas);
    EXPECT_EQ(p.archivo().leer(&DatosGuardados::GenerarNivel), 1);
    for (size_t i = 0; i < bloques.size(); ++i)
        EXPECT_EQ(p.archivo().leer(&DatosGuardados::Bloque, std::int64_t(i)), bloques[i]);
}

// The restart rebuilds the room: the same chunks, the song from its start, a new run counted, and
// no booster applied or charged again.
TEST(MenuPausa, ReiniciarVuelveAlMismoNivelSinCobrarNada) {
    // "Más vidas" chosen with three in stock: the start charges one.
    Partida p(true, [](Partida& q) {
        q.archivo().modificar(&DatosGuardados::set_CantidadDeBoosterDisponible, 1, std::uint64_t(3));
        q.estado().boostersActivados[0] = 1;
    });
    rt::Engine& e = p.engine();
    while (e.exists<Transicion>()) p.frames(1);
    EXPECT_EQ(p.estado().vidas, 4);
    EXPECT_EQ(p.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, 1), 2u);
    const std::vector<int> bloques = p.control()->bloques;
    const int partidas = p.estado().partidasJugadas;
    const rt::InstanceId control = p.control()->id();
    p.frames(20);
    p.pausar();
    p.tocar(108, 172);
    p.tocar(75, 205);
    EXPECT_EQ(p.audio().manager_state(kCancion), rt::AudioModel::TrackState::stopped);
    p.frames(1);
    ASSERT_NE(p.control(), nullptr);
    EXPECT_NE(p.control()->id(), control) << "a new run";
    EXPECT_EQ(p.control()->bloques, bloques);
    EXPECT_EQ(p.estado().vidas, 3);
    EXPECT_EQ(p.estado().partidasJugadas, partidas + 1);
    EXPECT_EQ(p.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, 1), 2u);
    EXPECT_EQ(p.audio().manager_state(kCancion), rt::AudioModel::TrackState::playing);
    EXPECT_TRUE(e.exists<BtnPausa>());
    EXPECT_FALSE(e.exists<BtnPausaBase>());
}

// Paused in the run's 5th frame, while the entry's fade is still clearing: the fade ends during the
// pause, and after the exit or the restart no instance is left asleep.
TEST(MenuPausa, UnaPausaDuranteElFundidoNoDejaNadaDormido) {
    for (const bool salir : {true, false}) {
        SCOPED_TRACE(salir ? "exit" : "restart");
        Partida p(true);  // the room's first frame has run
        rt::Engine& e = p.engine();
        p.frames(2);
        std::vector<rt::InstanceId> antes;
        for (rt::Instance* i : e.all<rt::Instance>()) antes.push_back(i->id());
        p.pausar();  // pressed in frame 4, taken in frame 5
        ASSERT_TRUE(e.exists<BtnReanudarPartida>());
        ASSERT_TRUE(e.exists<Transicion>());
        for (int i = 0; i < 30 && e.exists<Transicion>(); ++i) p.frames(1);
        EXPECT_FALSE(e.exists<Transicion>()) << "the fade ended";
        EXPECT_TRUE(e.exists<BtnReanudarPartida>()) << "still paused";
        if (salir) {
            p.tocar(108, 204);
            p.tocar(75, 205);
            for (int i = 0; i < 60 && e.room_name() != "rm_menu_principal"; ++i) p.frames(1);
            ASSERT_EQ(e.room_name(), "rm_menu_principal");
        } else {
            p.tocar(108, 172);
            p.tocar(75, 205);
            p.frames(1);
        }
        p.frames(30);
        for (rt::InstanceId id : antes) EXPECT_TRUE(!e.alive(id) || e.get(id)) << "instance " << id;
        EXPECT_FALSE(e.exists<Transicion>());
    }
}

// The countdown's figure: the current skin's first jumping frame, skin 1's for a skin without one,
// none without a player.
TEST(MenuPausa, LaFiguraDeLaCuentaAtras) {
    struct Caso {
        const char* nombre;
        int skin;
        bool jugador;
        const char* figura;
    };
    const Caso casos[] = {
        {"skin 3", 3, true, "spr_saltando_3"},
        {"a skin without a jumping sprite", 99, true, "spr_saltando_1"},
        {"no player", 3, false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Partida p;
        p.estado().skinActual = c.skin;
        if (!c.jugador) p.personaje()->destroy();
        p.frames(1);
        p.pausar();
        p.tocar(108, 141);
        const ContadorPausa* cuenta = p.engine().first<ContadorPausa>();
        ASSERT_NE(cuenta, nullptr);
        EXPECT_EQ(cuenta->spr_saltando, c.figura ? p.engine().assets().sprite(c.figura) : rt::kNone);
        int dibujos = 0;
        for (int f = 0; f < 4; ++f) {
            p.frames(1);
            for (const auto& d : p.graficos().dibujos) dibujos += d.sprite == cuenta->spr_saltando;
        }
        EXPECT_EQ(dibujos, c.figura ? 4 : 0);
    }
}

}  // namespace
