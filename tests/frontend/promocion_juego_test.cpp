// The promotion of another game: where its creator places it, the icon and store page of each game,
// its closing on a touch held outside, and the main menu's controls kept off while it is open.
#include "frontend/promocion_juego.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/transiciones.h"
#include "escena_menu_principal.h"
#include "frontend/menu_principal.h"
#include "frontend/salir_juego.h"

namespace {

using namespace juego;

// The main menu with the promotion of game `tipo` open over it.
void abrir(prueba::EscenaMenuPrincipal& m, int tipo) {
    m.entrar("rm_menu_principal");
    m.frames(1);
    abrir_promocion_juego(*m.engine().first<ControlMenuPrincipal>(), tipo);
    m.frames(1);
}

TEST(PromocionJuego, IconoYTiendaDeCadaJuego) {
    struct Caso {
        int tipo;
        int icono;  // frame of spr_iconos_otros_juegos, -1 for none
        std::vector<std::string> abiertas;
    };
    const Caso casos[] = {
        {1, 0, {"https://example.com/tienda/otro-juego-1"}},
        {2, 1, {"https://example.com/tienda/otro-juego-2"}},
        {3, 2, {}},
        {6, 5, {}},
        {0, -1, {}},
        {7, -1, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("game " + std::to_string(c.tipo));
        prueba::EscenaMenuPrincipal m;
        abrir(m, c.tipo);
        rt::Engine& e = m.engine();
        const FondoPromocionJuego* fondo = e.first<FondoPromocionJuego>();
        const BtnJuegoPromocion* boton = e.first<BtnJuegoPromocion>();
        ASSERT_NE(fondo, nullptr);
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(fondo->tipoJuego, c.tipo);
        EXPECT_EQ(boton->tipoJuego, c.tipo);
        EXPECT_EQ(fondo->x, 108);
        EXPECT_EQ(fondo->y, 192);
        EXPECT_EQ(fondo->depth(), -1);
        EXPECT_EQ(boton->x, 108);
        EXPECT_EQ(boton->y, 240);
        EXPECT_EQ(boton->depth(), -2);

        std::vector<double> iconos;
        for (const auto& s : m.graficos().sprites)
            if (s.sprite == m.sprite("spr_iconos_otros_juegos")) {
                EXPECT_EQ(s.x, 540);
                EXPECT_EQ(s.y, 900);
                iconos.push_back(s.frame);
            }
        EXPECT_EQ(iconos, c.icono < 0 ? std::vector<double>{} : std::vector<double>{double(c.icono)});
        ASSERT_NE(m.graficos().texto("Jugar"), nullptr);

        const int clics = m.clics();
        m.tocar(108, 240);
        EXPECT_EQ(m.sistema().urls_opened(), c.abiertas);
        EXPECT_EQ(e.log().contains("has no store page; nothing opened"), c.abiertas.empty());
        EXPECT_EQ(m.clics(), clics) << "no click";
        m.frames(10);
        EXPECT_TRUE(e.exists<FondoPromocionJuego>()) << "the popup stays after the tap";
    }
}

// Closing: kept open while a touch is held outside, gone with its button 3 steps after the release;
// a touch inside the panel never closes it.
TEST(PromocionJuego, SeCierraTresPasosDespuesDeSoltarFuera) {
    prueba::EscenaMenuPrincipal m;
    abrir(m, 2);
    m.presionar(108, 160);
    m.frames(20);
    m.soltar(108, 160);
    m.frames(20);
    ASSERT_TRUE(m.engine().exists<FondoPromocionJuego>()) << "inside the panel";
    m.presionar(108, 40);
    m.frames(30);
    EXPECT_TRUE(m.engine().exists<FondoPromocionJuego>()) << "held outside";
    m.soltar(108, 40);
    m.frames(2);
    EXPECT_TRUE(m.engine().exists<FondoPromocionJuego>());
    m.frames(1);
    EXPECT_FALSE(m.engine().exists<FondoPromocionJuego>());
    EXPECT_FALSE(m.engine().exists<BtnJuegoPromocion>());
}

// While it is open the play button, the shop tab and the back key do nothing; the press of the play
// button shows no pressed frame.
TEST(PromocionJuego, ElMenuNoRespondeDetras) {
    struct Caso {
        const char* nombre;
        void (*tocar)(prueba::EscenaMenuPrincipal&);
    };
    const Caso casos[] = {
        {"play button, below Jugar", [](prueba::EscenaMenuPrincipal& m) { m.tocar(108, 268); }},
        {"shop tab", [](prueba::EscenaMenuPrincipal& m) { m.tocar(162, 360); }},
        {"back key", [](prueba::EscenaMenuPrincipal& m) { m.atras(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        abrir(m, 1);
        const int clics = m.clics();
        c.tocar(m);
        m.frames(10);
        EXPECT_EQ(m.clics(), clics);
        EXPECT_FALSE(m.engine().exists<FondoMenuPrepartida>());
        EXPECT_FALSE(m.engine().exists<Transicion>());
        EXPECT_FALSE(m.engine().exists<FondoSalirJuego>());
        EXPECT_EQ(m.engine().room_name(), "rm_menu_principal");
        EXPECT_TRUE(m.sistema().urls_opened().empty());
    }
    prueba::EscenaMenuPrincipal m;
    abrir(m, 1);
    m.presionar(108, 268);
    m.frames(1);
    EXPECT_EQ(m.engine().first<ComenzarPartida>()->image_index, 0);
}

// Jugar hears the in-app web view as the social links do: each event in the debug log, and the
// close button's press removes the button and then the web view.
TEST(PromocionJuego, CierraLaVistaWebComoLosEnlaces) {
    prueba::EscenaMenuPrincipal m;
    abrir(m, 1);
    rt::FakeSystemServices& s = m.sistema();
    s.open_web_view("https://example.com/");
    s.add_web_view_close_button("img_close.png");
    m.frames(2);
    ASSERT_TRUE(s.web_view_open());
    s.press_web_view_close();
    m.frames(2);
    EXPECT_FALSE(s.web_view_close_button());
    EXPECT_FALSE(s.web_view_open());
    EXPECT_TRUE(m.engine().log().contains("WebView: {"));
    EXPECT_TRUE(m.engine().log().contains("onButtonPressed"));
    EXPECT_TRUE(m.engine().exists<FondoPromocionJuego>()) << "the popup stays";
}

}  // namespace
