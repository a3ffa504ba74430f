// The skin shop's grid and tabs on a real save file: the grid of both tabs, the candidate list and
// the price as the tabs change, the outline of the current skin, cell taps, the skin names, the
// information button, the lock on any byte but 1, and the drag strip.
#include "rewards/tienda_skins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/mensajes.h"
#include "escena_tienda.h"

namespace {

using juego::DatosGuardados;
using prueba::EscenaTienda;
using Capa = rt::RecordingGraphics::Layer;

// The world draws of one sprite in the last frame.
std::vector<const rt::RecordingGraphics::Sprite*> dibujos(EscenaTienda& s, const char* sprite) {
    std::vector<const rt::RecordingGraphics::Sprite*> out;
    const rt::AssetId id = s.engine().assets().sprite(sprite);
    for (const auto* d : s.graficos().sprites_on(Capa::World))
        if (d->sprite == id) out.push_back(d);
    return out;
}

TEST(TiendaSkins, ANewFileOpensOnTheNormalTabAndEachTabChangeRebuildsTheGrid) {
    EscenaTienda s;
    // The room's first frame: the normal grid, its price, and the list its locked cells filled.
    EXPECT_EQ(s.pestana_normal().depth(), -1);
    EXPECT_EQ(s.pestana_premium().depth(), 0);
    EXPECT_EQ(s.estado().PrecioDelProducto, 3500);
    EXPECT_EQ(s.engine().count<juego::BtnSkinsPremium>(), 0);
    EXPECT_EQ(s.lista(), EscenaTienda::numeros(2, 25));
    ASSERT_EQ(s.engine().count<juego::BtnSkinsNormal>(), 25);
    EXPECT_EQ(s.celda(1)->skinDesbloqueada, 1);
    for (int n = 2; n <= 25; ++n) EXPECT_EQ(s.celda(n)->skinDesbloqueada, 0) << n;
    EXPECT_EQ(dibujos(s, "spr_bloqueado").size(), 24u);
    const auto contorno = dibujos(s, "spr_contorno_skin");
    ASSERT_EQ(contorno.size(), 1u) << "the current skin's outline";
    EXPECT_EQ(contorno[0]->x, 28);
    EXPECT_EQ(contorno[0]->y, 90);

    // The premium tab: the price at once, the list empty for one frame, then its 25 locked cells.
    const std::vector<rt::InstanceId> normales = [&] {
        std::vector<rt::InstanceId> v;
        for (auto* c : s.celdas()) v.push_back(c->id());
        return v;
    }();
    s.tocar(s.pestana_premium());
    EXPECT_EQ(s.estado().PrecioDelProducto, 7000);
    EXPECT_TRUE(s.lista().empty());
    EXPECT_EQ(s.pestana_premium().depth(), -1);
    EXPECT_EQ(s.pestana_normal().depth(), 0);
    EXPECT_EQ(s.engine().count<juego::BtnSkinsNormal>(), 0);
    for (rt::InstanceId id : normales) EXPECT_FALSE(s.engine().alive(id));
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
    s.frames(1);
    EXPECT_EQ(s.lista(), EscenaTienda::numeros(51, 75));
    EXPECT_EQ(dibujos(s, "spr_bloqueado").size(), 25u);
    EXPECT_TRUE(dibujos(s, "spr_contorno_skin").empty()) << "skin 1 stands on the hidden tab";

    // A second tap on the shown tab rebuilds nothing and clicks nothing.
    std::vector<rt::InstanceId> premium;
    for (auto* c : s.celdas()) premium.push_back(c->id());
    s.tocar(s.pestana_premium());
    std::vector<rt::InstanceId> despues;
    for (auto* c : s.celdas()) despues.push_back(c->id());
    EXPECT_EQ(despues, premium);
    EXPECT_EQ(s.lista(), EscenaTienda::numeros(51, 75));
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);

    // Back to the normal tab: cells 1 to 25 anew, the price 3,500 at once.
    s.tocar(s.pestana_normal());
    EXPECT_EQ(s.estado().PrecioDelProducto, 3500);
    EXPECT_EQ(s.engine().count<juego::BtnSkinsPremium>(), 0);
    s.frames(1);
    EXPECT_EQ(s.lista(), EscenaTienda::numeros(2, 25));
}

TEST(TiendaSkins, CellKOfEitherTabStandsInColumnKMod5AndRowKDiv5) {
    EscenaTienda s;
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(tab == 0 ? "normal" : "premium");
        if (tab == 1) {
            s.tocar(s.pestana_premium());
            s.frames(1);  // the cells take their walk sprite one step after their creation
        }
        const int primero = tab == 0 ? 1 : 51;
        const auto celdas = s.celdas();
        ASSERT_EQ(celdas.size(), 25u);
        for (int k = 0; k < 25; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(celdas[size_t(k)]->numero, primero + k) << "created in ascending order";
            EXPECT_EQ(celdas[size_t(k)]->x, 28 + 40 * (k % 5));
            EXPECT_EQ(celdas[size_t(k)]->y, 90 + 40 * (k / 5));
            EXPECT_EQ(celdas[size_t(k)]->depth(), -2);
            EXPECT_EQ(celdas[size_t(k)]->nombre_sprite, "spr_caminando_" + std::to_string(primero + k));
            EXPECT_EQ(celdas[size_t(k)]->sprite,
                      s.engine().assets().sprite("spr_caminando_" + std::to_string(primero + k)));
        }
    }
}

TEST(TiendaSkins, TheCurrentSkinPulsesOnItsOwnTabOnly) {
    EscenaTienda s({.archivo = [](DatosGuardados& d) {
        d.set_Skin(60, 1);
        d.set_SkinActual(60);
    }});
    EXPECT_EQ(s.estado().skinActual, 60);
    EXPECT_TRUE(dibujos(s, "spr_contorno_skin").empty()) << "skin 60 is on the hidden tab";
    s.tocar(s.pestana_premium());
    // The outline fades in by 0.05 a frame up to 0.95, is drawn at 0 once it reaches 1, and starts
    // again.
    std::vector<double> alfas;
    for (int i = 0; i < 25; ++i) {
        s.frames(1);
        const auto c = dibujos(s, "spr_contorno_skin");
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0]->x, 28 + 40 * 4);
        EXPECT_EQ(c[0]->y, 130);
        alfas.push_back(c[0]->alpha);
    }
    const auto cero = std::find(alfas.begin(), alfas.end(), 0.0);
    ASSERT_NE(cero, alfas.end());
    ASSERT_GE(cero - alfas.begin(), 1);
    EXPECT_NEAR(*(cero - 1), 0.95, 1e-9);
    EXPECT_NEAR(*(cero + 1), 0.05, 1e-9);
    for (auto a = alfas.begin() + 1; a != cero; ++a) EXPECT_NEAR(*a - *(a - 1), 0.05, 1e-9);
}

TEST(TiendaSkins, ATapOnAnOwnedCellWearsItAndOnALockedOneRefusesWithItsName) {
    struct Case {
        int numero;
        bool premium;
        std::string mensaje;
        bool propia;
    };
    const Case cases[] = {
        {1, false, "Dino seleccionado", true},  {7, false, "Dino bailar$n seleccionado", true},
        {9, false, "Gallina presumida", false}, {53, true, "Sopa instant\"nea", false},
        {56, true, "Taco seleccionado", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numero);
        EscenaTienda s({.archivo = [](DatosGuardados& d) {
            d.set_Skin(7, 1);
            d.set_Skin(56, 1);
        }});
        if (c.premium) s.tocar(s.pestana_premium());
        const int clics = s.veces("snd_boton_seleccion");
        s.tocar(*s.celda(c.numero));
        EXPECT_EQ(s.mensaje(), c.mensaje);
        EXPECT_EQ(s.veces("snd_boton_seleccion"), clics + (c.propia ? 1 : 0));
        EXPECT_EQ(s.veces("snd_compra_rechazada"), c.propia ? 0 : 1);
        const int llevada = c.propia ? c.numero : 1;
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::SkinActual), llevada);
        EXPECT_EQ(s.estado().skinActual, llevada);
        // The box's closing tap reaches the cells under it too: none of them acts on it.
        s.cerrar_mensaje();
        EXPECT_EQ(s.mensaje(), "");
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::SkinActual), llevada);
    }
}

TEST(TiendaSkins, SkinFiftyThreeIsStoredWithOneDoubleQuoteForTheAccentFont) {
    const std::string nombre(juego::nombre_de_skin(53));
    EXPECT_EQ(nombre, std::string("Sopa instant") + char(34) + "nea");
    EXPECT_EQ(nombre.size(), 16u);
    EscenaTienda s({.archivo = [](DatosGuardados& d) { d.set_Skin(53, 1); }});
    s.tocar(s.pestana_premium());
    s.tocar(*s.celda(53));
    EXPECT_EQ(s.mensaje(), nombre + " seleccionado");
}

TEST(TiendaSkins, EveryShopSkinHasAShortNameAndNoOtherNumberHasOne) {
    const std::pair<int, const char*> dados[] = {
        {1, "Dino"}, {53, "Sopa instant\"nea"}, {56, "Taco"}, {60, "Dino premium"}, {64, "Aguacate"}};
    for (const auto& [n, nombre] : dados) EXPECT_EQ(juego::nombre_de_skin(n), nombre) << n;
    std::vector<std::string_view> vistos;
    for (int n = -1; n <= 101; ++n) {
        SCOPED_TRACE(n);
        const std::string_view nombre = juego::nombre_de_skin(n);
        const bool en_tienda = (n >= 1 && n <= 25) || (n >= 51 && n <= 75);
        if (!en_tienda) {
            EXPECT_TRUE(nombre.empty());
            continue;
        }
        ASSERT_FALSE(nombre.empty());
        const auto palabras = 1 + std::count(nombre.begin(), nombre.end(), ' ');
        EXPECT_GE(palabras, 1);
        EXPECT_LE(palabras, 4);
        EXPECT_NE(nombre.front(), ' ');
        EXPECT_NE(nombre.back(), ' ');
        // Only what the accent font has a glyph for (codes 33 to 126) and the space.
        for (char ch : nombre) EXPECT_TRUE(ch == ' ' || (ch >= 33 && ch <= 126)) << int(ch);
        EXPECT_EQ(std::count(vistos.begin(), vistos.end(), nombre), 0) << "each name once";
        vistos.push_back(nombre);
    }
}

TEST(TiendaSkins, OnlyAByteOfOneOwnsASkin) {
    struct Case {
        int byte;
        bool propia;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        EscenaTienda s(
            {.archivo = [&](DatosGuardados& d) { d.set_Skin(4, static_cast<std::uint8_t>(c.byte)); }});
        EXPECT_EQ(s.celda(4)->skinDesbloqueada, c.propia ? 1 : 0);
        const auto l = s.lista();
        EXPECT_EQ(std::count(l.begin(), l.end(), 4), c.propia ? 0 : 1);
        s.tocar(*s.celda(4));
        EXPECT_EQ(s.mensaje(), c.propia ? "Dino despistado seleccionado" : "Dino despistado");
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::SkinActual), c.propia ? 4 : 1);
    }
}

// The 25 cells of a new tab read their bytes in one step: one load of the save between them, and
// still each cell's own byte. An unlock saved in that same step is seen by a cell that reads after it.
TEST(TiendaSkins, ANewTabsCellsShareOneLoadAndAnUnlockIsSeenAtOnce) {
    EscenaTienda s({.archivo = [](DatosGuardados& d) {
        d.set_Skin(53, 1);
        d.set_Skin(70, 2);
        d.set_TotalDeMonedas(100'000);
    }});
    s.tocar(s.pestana_premium());
    ASSERT_TRUE(s.lista().empty()) << "the cells read in the next step";
    const int antes = s.almacen().loads();
    s.frames(1);
    const int cargas = s.almacen().loads() - antes;
    EXPECT_LE(cargas, 2) << "one load for the cells (the advert button may read its count)";
    for (int n = 51; n <= 75; ++n) EXPECT_EQ(s.celda(n)->skinDesbloqueada, n == 53 ? 1 : 0) << n;
    EXPECT_EQ(s.lista().size(), 24u);

    // In the same step as the cells' copy: an unlock, then a cell that reads its byte.
    const int ganada = s.lista()[(21 - 1) % 24];
    ASSERT_EQ(s.pagar(21, juego::BtnComprarSkins::Pago::Monedas),
              juego::BtnComprarSkins::Resultado::Iniciado);
    auto& otra = s.engine().create<juego::BtnSkinsPremium>(0, 0, 0);
    otra.numero = ganada;
    otra.on_alarm(1);
    EXPECT_EQ(otra.skinDesbloqueada, 1) << "skin " << ganada << " was won in this step";
}

TEST(TiendaSkins, TheInformationButtonExplainsTheSkinsUnlessAPopupOrADrawBlocksIt) {
    EscenaTienda s;
    auto& info = *s.engine().first<juego::BtnInformacionTienda>();
    s.tocar(info);
    EXPECT_EQ(s.mensaje(), "Tu skin destaca en la tabla de puntajes.");
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
    // Behind the open box the button takes no tap.
    s.tocar(info);
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
    s.cerrar_mensaje();
    const int clics = s.veces("snd_boton_seleccion");
    // While a draw runs nothing of the shop listens: no tab, no cell, no information, no press look.
    s.estado().seleccionandoSkin = true;
    s.engine().input().touch_down(info.x * 5, info.y * 5);
    s.frames(1);
    EXPECT_EQ(info.image_index, 0);
    s.engine().input().touch_up(info.x * 5, info.y * 5);
    s.frames(1);
    s.tocar(*s.celda(1));
    s.tocar(s.pestana_premium());
    s.frames(1);
    EXPECT_EQ(s.mensaje(), "");
    EXPECT_EQ(s.engine().count<juego::BtnSkinsPremium>(), 0);
    EXPECT_EQ(s.veces("snd_boton_seleccion"), clics);
}

TEST(TiendaSkins, TheDragStripIsHeldBetweenItsLimitsInOrder) {
    EscenaTienda s;
    auto& t = s.engine().create<juego::ScrollTienda>(100, 200, 0);
    EXPECT_EQ(t.LimiteDerecha, 1899);
    EXPECT_EQ(t.LimiteIzquierda, 16);
    struct Case {
        double x, velocidad;
        double despues;  // x after one step
    };
    const Case cases[] = {
        {0, 0, 16},      {15.5, 0, 16},  {16, 0, 16},      {500, 0, 500}, {1899, 0, 1899},
        {2400, 0, 1899}, {500, 40, 540}, {1880, 40, 1899}, {30, -40, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        t.x = c.x;
        t.flickVelX = c.velocidad;
        s.frames(1);
        EXPECT_EQ(t.x, c.despues);
        EXPECT_EQ(t.flickVelX, c.velocidad / 2) << "the glide halves every step";
    }
}

TEST(TiendaSkins, TheDragStripsThresholdLastsOnlyWhileItExists) {
    EscenaTienda s;
    rt::Input& in = s.engine().input();
    const double antes = in.drag_threshold_units();
    s.engine().create<juego::ScrollTienda>(100, 200, 0);
    EXPECT_DOUBLE_EQ(in.drag_threshold_units(), 0.05 * rt::kOverlayUnitsPerInch);
    s.engine().first<juego::ScrollTienda>()->destroy();
    EXPECT_DOUBLE_EQ(in.drag_threshold_units(), antes);
    // Removed by a room change, which sends no Destroy event.
    s.engine().create<juego::ScrollTienda>(100, 200, 0);
    s.salir();
    EXPECT_DOUBLE_EQ(in.drag_threshold_units(), antes);
}

TEST(TiendaSkins, DraggingTheStripFollowsTheFingerButBuildsNothingUpPastALimit) {
    EscenaTienda s;
    auto& t = s.engine().create<juego::ScrollTienda>(20, 200, 0);
    // A drag to the left from the strip: the finger would take it below 16; the step holds it there,
    // and dragging on to the left from the limit adds nothing to pull back.
    s.arnes().arrastrar(120, 1010, 0, 1010, 8);
    EXPECT_EQ(t.x, 16);
    EXPECT_EQ(t.movimiento, 0) << "cleared at the drag's end";
    // A slow drag to the right from there (no flick) follows the finger from the drag's start, past
    // the 0.05 inch threshold: 22 of its 50 overlay units go before it.
    s.arnes().arrastrar(82, 1010, 132, 1010, 25);
    s.frames(2);
    EXPECT_NEAR(t.x, 16 + (50 - 22) / 5.0, 1e-9);
    EXPECT_FALSE(t.isFlick);
}

}  // namespace
