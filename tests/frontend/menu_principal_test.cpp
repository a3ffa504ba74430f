// The main menu and the tab bar: the interstitial pacing, the notification permission, the back
// key and the quit popup it opens, the two tabs in both of their rooms, and the back button.
#include "frontend/menu_principal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mensajes.h"
#include "core/transiciones.h"
#include "escena_menu_principal.h"
#include "frontend/configuracion.h"
#include "frontend/marcadores.h"
#include "frontend/salir_juego.h"
#include "rewards/panel_misiones.h"
#include "run/menu_prepartida.h"
#include "run/tutoriales.h"

namespace {

using namespace juego;

int llamadas(const rt::FakeAdverts& a, const std::string& nombre) {
    int n = 0;
    for (const auto& c : a.calls()) n += c.rfind(nombre + " ", 0) == 0;
    return n;
}

TEST(MenuPrincipal, ElIntersticialSaleCadaTresPartidas) {
    struct Caso {
        int mostrar_anuncios, partidas;
        bool cargado;
        bool mostrado, carga_pedida;
        int partidas_despues;
    };
    const Caso casos[] = {
        {0, 2, false, false, false, 2}, {0, 2, true, false, false, 2},  {0, 3, false, false, false, 3},
        {0, 3, true, false, false, 3},  {1, 2, false, false, false, 2}, {1, 2, true, false, false, 2},
        {1, 3, false, false, true, 3},  {1, 3, true, true, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("adverts " + std::to_string(c.mostrar_anuncios) + ", runs " +
                     std::to_string(c.partidas) + (c.cargado ? ", loaded" : ", not loaded"));
        prueba::EscenaMenuPrincipal m;
        m.archivo().modificar(&DatosGuardados::set_MostrarAnuncios, std::uint8_t(c.mostrar_anuncios));
        if (c.cargado) {
            m.anuncios().load_interstitial();
            m.frames(2);
            ASSERT_TRUE(m.anuncios().interstitial_loaded());
        }
        const int cargas = llamadas(m.anuncios(), "load_interstitial");
        m.estado().partidasJugadas = c.partidas;
        m.entrar("rm_menu_principal");
        EXPECT_EQ(llamadas(m.anuncios(), "show_interstitial"), c.mostrado ? 1 : 0);
        EXPECT_EQ(llamadas(m.anuncios(), "load_interstitial") - cargas, c.carga_pedida ? 1 : 0);
        EXPECT_EQ(m.estado().partidasJugadas, c.partidas_despues);
    }
}

// The push service reported at its start, before the menu; the first entry asks it again. A player
// who leaves the prompt undecided is reported "not determined" once more, and the service may say so
// at any entry: the prompt still comes once in the process.
TEST(MenuPrincipal, ElPermisoDeNotificacionesSePideUnaVezPorProceso) {
    struct Caso {
        rt::PushPermission estado;
        int pedidos;
    };
    const Caso casos[] = {
        {rt::PushPermission::NotDetermined, 1},
        {rt::PushPermission::Authorised, 0},
        {rt::PushPermission::Denied, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(rt::permission_name(c.estado)));
        prueba::EscenaMenuPrincipal m(c.estado);
        m.push().set_answer(rt::PushPermission::NotDetermined);
        for (int entrada = 0; entrada < 3; ++entrada) {
            m.entrar("rm_menu_principal");
            if (entrada > 0) m.push().report_permission();
            m.frames(3);
            EXPECT_EQ(m.engine().first<ControlMenuPrincipal>()->iOS_permission_status,
                      rt::permission_name(c.estado));
        }
        int pedidos = 0;
        for (const auto& l : m.push().calls()) pedidos += l.rfind("request_permission", 0) == 0;
        EXPECT_EQ(pedidos, c.pedidos);
    }
}

TEST(MenuPrincipal, LaTeclaAtrasAbreElPopupDeSalida) {
    prueba::EscenaMenuPrincipal m;
    m.entrar("rm_menu_principal");
    m.frames(1);
    m.atras();
    EXPECT_EQ(m.clics(), 1);
    struct Esperado {
        rt::Instance* i;
        double x, y;
        int depth;
    };
    const Esperado esperados[] = {
        {m.engine().first<FondoSalirJuego>(), 108, 192, -2},
        {m.engine().first<ConfirmarSalirJuego>(), 80, 205, -3},
        {m.engine().first<RechazarSalirJuego>(), 136, 205, -3},
    };
    for (const Esperado& e : esperados) {
        ASSERT_NE(e.i, nullptr);
        EXPECT_EQ(e.i->x, e.x);
        EXPECT_EQ(e.i->y, e.y);
        EXPECT_EQ(e.i->depth(), e.depth);
    }
}

TEST(MenuPrincipal, LaTeclaAtrasNoAbreNadaConUnPopupAbierto) {
    struct Caso {
        const char* nombre;
        void (*abrir)(prueba::EscenaMenuPrincipal&);
        int popups_de_salida;  // already open before the key
    };
    const Caso casos[] = {
        {"settings", [](prueba::EscenaMenuPrincipal& m) { m.tocar(18, 18); }, 0},
        {"quit popup", [](prueba::EscenaMenuPrincipal& m) { m.atras(); }, 1},
        {"pre-run menu", [](prueba::EscenaMenuPrincipal& m) { m.tocar(108, 250); }, 0},
        {"message box",
         [](prueba::EscenaMenuPrincipal& m) {
             mostrar_mensaje(*m.engine().first<ControlMenuPrincipal>(), "Hola");
         },
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.entrar("rm_menu_principal");
        m.frames(1);
        c.abrir(m);
        m.frames(1);
        const int clics = m.clics();
        m.atras();
        m.atras();
        EXPECT_EQ(m.engine().count<FondoSalirJuego>(), c.popups_de_salida);
        EXPECT_EQ(m.engine().count<ConfirmarSalirJuego>(), c.popups_de_salida);
        EXPECT_EQ(m.clics(), clics);
    }
}

// The play button opens the pre-run menu of the current level, once, and never behind a popup.
TEST(MenuPrincipal, ElBotonDeJugarAbreElMenuPrevioDelNivel) {
    struct Caso {
        const char* nombre;
        bool popup;
    };
    for (const Caso c : {Caso{"nothing open", false}, Caso{"behind the quit popup", true}}) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.estado().nivelActual = 7;
        m.entrar("rm_menu_principal");
        m.frames(1);
        if (c.popup) m.atras();
        const int clics = m.clics();
        m.presionar(108, 250);
        m.frames(1);
        EXPECT_EQ(m.engine().first<ComenzarPartida>()->image_index, c.popup ? 0 : 1);
        m.soltar(108, 250);
        m.frames(1);
        EXPECT_EQ(m.clics() - clics, c.popup ? 0 : 1);
        ASSERT_EQ(m.engine().count<FondoMenuPrepartida>(), c.popup ? 0 : 1);
        if (c.popup) continue;
        EXPECT_EQ(m.engine().first<FondoMenuPrepartida>()->nivel, 7);
        // A second tap on the play button, which the menu's panel covers, opens no second menu.
        m.tocar(108, 250);
        EXPECT_EQ(m.engine().count<FondoMenuPrepartida>(), 1);
    }
}

// Each tab in both rooms: bright and idle in its own room, darkened and leading to its room with the
// quick fade in the other; nothing while a skin draw runs.
TEST(MenuPrincipal, LasDosPestanasEnLasDosSalas) {
    struct Caso {
        const char* sala;
        const char* pestana;
        double x;
        bool en_su_sala;
        bool sorteo;
    };
    const Caso casos[] = {
        {"rm_menu_principal", "spr_btn_ir_menu_principal", 54, true, false},
        {"rm_menu_principal", "spr_btn_ir_tienda", 162, false, false},
        {"rm_menu_principal", "spr_btn_ir_tienda", 162, false, true},
        {"rm_tienda_skins", "spr_btn_ir_menu_principal", 54, false, false},
        {"rm_tienda_skins", "spr_btn_ir_menu_principal", 54, false, true},
        {"rm_tienda_skins", "spr_btn_ir_tienda", 162, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sala) + " " + c.pestana + (c.sorteo ? " during a skin draw" : ""));
        prueba::EscenaMenuPrincipal m;
        m.entrar(c.sala);
        m.estado().seleccionandoSkin = c.sorteo;
        m.frames(1);
        const rt::AssetId sprite = m.sprite(c.pestana);
        int oscurecida = 0;
        for (const auto& s : m.graficos().sprites) oscurecida += s.sprite == sprite && s.alpha == 0.5;
        EXPECT_EQ(oscurecida, c.en_su_sala ? 0 : 1);

        BtnMenuBase* tab = nullptr;
        for (BtnMenuBase* t : m.engine().all<BtnMenuBase>())
            if (t->sprite_index == sprite) tab = t;
        ASSERT_NE(tab, nullptr);
        m.presionar(c.x, 360);
        m.frames(1);
        const bool activa = !c.en_su_sala && !c.sorteo;
        EXPECT_EQ(tab->image_index, activa ? 1 : 0);
        m.soltar(c.x, 360);
        m.frames(1);
        EXPECT_EQ(m.clics(), activa ? 1 : 0);
        const Transicion* t = m.engine().first<Transicion>();
        ASSERT_EQ(t != nullptr, activa);
        if (t) {
            EXPECT_EQ(t->_room, tab->room_);
            EXPECT_EQ(t->nivelalfa, rt::Fixed(0.1));
        }
    }
}

TEST(MenuPrincipal, LasPestanasLlevanASusSalasConSusTextos) {
    prueba::EscenaMenuPrincipal m;
    m.entrar("rm_menu_principal");
    m.frames(1);
    EXPECT_NE(m.graficos().texto("Jugar"), nullptr);
    EXPECT_NE(m.graficos().texto("Skins"), nullptr);
    m.tocar(162, 360);
    for (int i = 0; i < 30 && m.engine().room_name() != "rm_tienda_skins"; ++i) m.frames(1);
    EXPECT_EQ(m.engine().room_name(), "rm_tienda_skins");
    m.frames(20);
    m.tocar(54, 360);
    for (int i = 0; i < 30 && m.engine().room_name() != "rm_menu_principal"; ++i) m.frames(1);
    EXPECT_EQ(m.engine().room_name(), "rm_menu_principal");
}

// The back button, and the back key in the rooms it serves, with the slow fade to the main menu:
// from the main menu itself too, and never behind a popup or during a skin draw.
TEST(MenuPrincipal, ElBotonDeRegresoYLaTeclaAtrasVuelvenAlMenu) {
    struct Caso {
        const char* nombre;
        const char* sala;
        bool boton;  // a tap on a back button at (18, 18); otherwise the back key
        bool popup, sorteo;
        bool regresa;
    };
    const Caso casos[] = {
        {"button in the main menu", "rm_menu_principal", true, false, false, true},
        {"button in the credits", "rm_creditos", true, false, false, true},
        {"key in the credits", "rm_creditos", false, false, false, true},
        {"key in the shop", "rm_tienda_skins", false, false, false, true},
        {"key in the shop behind a message", "rm_tienda_skins", false, true, false, false},
        {"key in the shop during a skin draw", "rm_tienda_skins", false, false, true, false},
        {"button during a skin draw", "rm_creditos", true, false, true, false},
        {"button behind a message", "rm_creditos", true, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.entrar(c.sala);
        rt::Engine& e = m.engine();
        // In the main menu the settings button stands at (18, 18): the back button goes beside it.
        const double x = e.exists<BtnRegresarMenu>() ? 18 : 60;
        if (!e.exists<BtnRegresarMenu>() && c.boton) e.create<BtnRegresarMenu>(x, 18, 0);
        if (c.popup) mostrar_mensaje(*e.all<rt::Instance>().front(), "Hola");
        m.estado().seleccionandoSkin = c.sorteo;
        m.frames(1);
        if (c.boton)
            m.tocar(x, 18);
        else
            m.atras();
        const Transicion* t = e.first<Transicion>();
        ASSERT_EQ(t != nullptr, c.regresa);
        EXPECT_EQ(m.clics(), c.regresa ? 1 : 0);
        if (t) {
            EXPECT_EQ(t->_room, "rm_menu_principal");
            EXPECT_EQ(t->nivelalfa, rt::Fixed(0.05));
        }
    }
}

// The main menu keeps free the band of a button that comes later (the daily gift), the missions
// button stands wholly inside the band its spotlight leaves clear, and the score displays' band
// holds them and their info button alone.
TEST(MenuPrincipal, LasFranjasReservadasQuedanLibres) {
    prueba::EscenaMenuPrincipal m;
    m.entrar("rm_menu_principal");
    const struct {
        double x1, y1, x2, y2;
        bool marcadores;
    } franjas[] = {{126, 54, 202, 90, false}, {32, 52, 72, 92, false}, {0, 110, 216, 155, true}};
    for (const auto& f : franjas)
        for (rt::Instance* i : m.engine().all<rt::Instance>()) {
            if (i->is<BtnVerMisiones>() || i->is<Tutorial3>()) continue;
            if (f.marcadores && (i->is<MarcadorPuntaje>() || i->is<BtnInformacionTabla>())) continue;
            EXPECT_FALSE(i->bbox().overlaps_rect(f.x1, f.y1, f.x2, f.y2)) << i->kind().name();
        }
    const BtnVerMisiones* misiones = m.engine().first<BtnVerMisiones>();
    ASSERT_NE(misiones, nullptr);
    const rt::Box b = misiones->bbox();
    EXPECT_GE(b.left, 126);
    EXPECT_LE(b.right, 202);
    EXPECT_GE(b.top, 54);
    EXPECT_LE(b.bottom, 90);
    const auto* mejor = m.engine().first<MarcadorMejorPuntajePersonal>();
    const auto* temporada = m.engine().first<MarcadorPuntajeDeTemporada>();
    const auto* info = m.engine().first<BtnInformacionTabla>();
    ASSERT_TRUE(mejor && temporada && info);
    EXPECT_EQ(mejor->x, 40);
    EXPECT_EQ(mejor->y, 120);
    EXPECT_EQ(temporada->x, 40);
    EXPECT_EQ(temporada->y, 144);
    EXPECT_EQ(info->x, 196);
    EXPECT_EQ(info->y, 144);
}

}  // namespace
