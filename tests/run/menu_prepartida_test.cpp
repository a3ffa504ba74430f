// The pre-run booster menu: its layout with and without a rewarded video, the pre-choice and the
// badges, the boosters' taps, the tutorial, the closing by a touch outside the panel, and the start.
#include "run/menu_prepartida.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/mensajes.h"
#include "core/total_dinero.h"
#include "core/transiciones.h"
#include "escena_menu.h"
#include "run/booster_azar.h"
#include "run/compra_boosters.h"
#include "run/tutoriales.h"

namespace {

using namespace juego;
using prueba::EscenaMenu;

// Checks kind, place and depth of one control. The reference may be to a base class, as with the
// list of boosters, so the concrete kind is checked first. Places are in room units, while the
// taps use overlay units, five to one: room (108, 192) is overlay (540, 960).
template <class T>
void esperar_en(const rt::Instance& i, double x, double y, int depth) {
    EXPECT_TRUE(i.is<T>());
    EXPECT_DOUBLE_EQ(i.x, x);
    EXPECT_DOUBLE_EQ(i.y, y);
    EXPECT_EQ(i.depth(), depth);
}

TEST(MenuPrepartida, LayoutWithAndWithoutARewardedVideo) {
    for (bool video : {true, false}) {
        SCOPED_TRACE(video ? "a video loaded" : "no video");
        EscenaMenu m({.video_cargado = video});
        // All six entries start dirty, so the zeros checked after the opening can only come from
        // the menu clearing them. No booster counts as used last time here, so none is chosen
        // again.
        m.estado().boostersActivados = {1, 1, 1, 1, 1, 1};
        m.abrir(7);
        rt::Engine& e = m.engine();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(m.estado().boostersActivados[size_t(i)], 0) << "cleared";

        ASSERT_EQ(e.count<FondoMenuPrepartida>(), 1);
        const FondoMenuPrepartida& panel = *e.first<FondoMenuPrepartida>();
        esperar_en<FondoMenuPrepartida>(panel, 108, 192, -1);
        EXPECT_EQ(panel.nivel, 7);
        // Asking for the base class returns the four boosters in one list, in the order 1 to 4:
        // two rows, at y 168 and 198, of two columns, at x 85 and 123.
        const auto boosters = e.all<BtnUsarBoosterBase>();
        ASSERT_EQ(boosters.size(), 4u);
        esperar_en<BtnUsarBooster1>(*boosters[0], 85, 168, -2);
        esperar_en<BtnUsarBooster2>(*boosters[1], 123, 168, -2);
        esperar_en<BtnUsarBooster3>(*boosters[2], 85, 198, -2);
        esperar_en<BtnUsarBooster4>(*boosters[3], 123, 198, -2);
        ASSERT_EQ(e.count<BtnComenzarPartida>(), 1);
        const BtnComenzarPartida& comenzar = *e.first<BtnComenzarPartida>();
        // Alone, the start button stands at the panel's centre, x 108. With the random booster the
        // two stand 36 to either side, at 72 and 144.
        esperar_en<BtnComenzarPartida>(comenzar, video ? 72 : 108, 240, -2);
        EXPECT_EQ(comenzar.nivel, 7);
        EXPECT_EQ(m.estado().boosterExtra, -1);
        if (video) {
            ASSERT_EQ(e.count<BtnBoosterAzarAnuncio>(), 1);
            esperar_en<BtnBoosterAzarAnuncio>(*e.first<BtnBoosterAzarAnuncio>(), 144, 240, -3);
            EXPECT_EQ(e.first<BtnBoosterAzarAnuncio>()->nivel, 7);
        } else {
            EXPECT_FALSE(e.exists<BtnBoosterAzarAnuncio>());
            // A video that loads later adds nothing to this opening.
            m.anuncios().load_rewarded();
            m.frames(10);
            // Without a video really loaded by now, the checks that nothing was added would pass
            // for no reason.
            ASSERT_TRUE(m.anuncios().rewarded_loaded());
            EXPECT_FALSE(e.exists<BtnBoosterAzarAnuncio>());
            EXPECT_DOUBLE_EQ(e.first<BtnComenzarPartida>()->x, 108);
        }
        // The guard must see the menu from one of its own controls, since openers ask it before
        // creating a second menu.
        EXPECT_FALSE(no_hay_objetos(comenzar)) << "the menu is a popup for the guard";
        const prueba::GrabadoraGui::Texto* titulo = m.graficos().texto("Nivel 7");
        ASSERT_NE(titulo, nullptr);
        // 960 is the panel's centre in overlay units, 192 times 5, so the title stands 300 above
        // it.
        EXPECT_DOUBLE_EQ(titulo->y, 960 - 300);
        ASSERT_NE(m.graficos().texto("Selecciona un booster"), nullptr);
        EXPECT_DOUBLE_EQ(m.graficos().texto("Selecciona un booster")->escala, 4);
    }
}

// Every control of the menu and of its dialogs lies inside the panel, so a press on one is never a
// touch outside it.
TEST(MenuPrepartida, EveryControlLiesInsideThePanel) {
    // The default scene has a video loaded, so the random booster is there as well. The lines
    // below add what a single opening would not show together.
    EscenaMenu m;
    m.abrir();
    rt::Engine& e = m.engine();
    e.create<BtnComenzarPartida>(108, 240, -2);  // where it stands without the random booster
    // Opened directly, whatever the stock is. The booster passed is only the instance that calls.
    abrir_compra_boosters(*e.first<BtnUsarBoosterBase>(), 1, 900, "Vida extra", "");
    e.create<BtnComenzarPartidaBoosterExtra>(108, 210, -5);
    // The four checks below fix the panel's box at x 16 to 200 and y 112 to 272, the limits that
    // the closing tests use for inside and outside.
    const rt::Box panel = e.first<FondoMenuPrepartida>()->bbox();
    EXPECT_DOUBLE_EQ(panel.right - panel.left, 184);
    EXPECT_DOUBLE_EQ(panel.bottom - panel.top, 160);
    EXPECT_DOUBLE_EQ((panel.left + panel.right) / 2, 108);
    EXPECT_DOUBLE_EQ((panel.top + panel.bottom) / 2, 192);
    int controles = 0;
    // A failed ASSERT returns from this lambda before the count goes up, so a control without a
    // box also shows in the total at the end.
    auto dentro = [&](rt::Instance& i) {
        if (i.is<FondoMenuPrepartida>() || i.is<TotalDinero>()) return;
        SCOPED_TRACE(i.kind().name());
        const rt::Box b = i.bbox();
        ASSERT_FALSE(b.empty());
        EXPECT_GE(b.left, panel.left);
        EXPECT_LE(b.right, panel.right);
        EXPECT_GE(b.top, panel.top);
        EXPECT_LE(b.bottom, panel.bottom);
        ++controles;
    };
    e.for_each<BtnUsarBoosterBase>(dentro);
    e.for_each<BtnComenzarPartida>(dentro);
    e.for_each<BtnBoosterAzarAnuncio>(dentro);
    e.for_each<CerrarComprarBoosters>(dentro);
    e.for_each<BtnComprarBooster>(dentro);
    e.for_each<BtnComenzarPartidaBoosterExtra>(dentro);
    // Four boosters, two start buttons, the random booster, the dialog's close and buy buttons and
    // the start with an extra booster. The total catches a kind that was never created, for which
    // the loops above would check nothing.
    EXPECT_EQ(controles, 10);
}

// A booster opens already chosen only if it was used last time and still has stock. The badge
// shows the stock, "@" when the booster is chosen, or "+" when there is none to use.
TEST(MenuPrepartida, PreChoiceAndBadges) {
    struct Case {
        const char* name;
        std::uint8_t usado;
        std::uint64_t stock;
        // The entry expected in boostersActivados after the opening: 1 chosen, 0 not.
        int entrada;
        const char* icono;
        // The frame expected of the badge sprite: 1 for a chosen booster, 0 for the rest.
        int insignia;
        const char* texto;
        // Height of the badge's text below the icon's position, in overlay units. The "+" is drawn
        // 5 higher than the stock and the "@".
        double texto_dy;
    };
    const Case cases[] = {
        {"not used, stock", 0, 12, 0, "spr_icono_booster_sin_seleccionar", 0, "12", 55},
        {"used, stock", 1, 12, 1, "spr_icono_boosters_selecionado", 1, "@", 55},
        {"not used, none", 0, 0, 0, "spr_icono_booster_sin_seleccionar", 0, "+", 50},
        {"used, none left", 1, 0, 0, "spr_icono_booster_sin_seleccionar", 0, "+", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMenu m;
        // All four boosters get the same stock and the same use, so each case is checked at every
        // place of the menu.
        m.boosters({c.stock, c.stock, c.stock, c.stock}, {c.usado, c.usado, c.usado, c.usado});
        m.abrir();
        m.frames(1);
        // Boosters are numbered from 1, but the state arrays, the tap places and the icon frames
        // count from 0: booster 3 is entry 2 and frame 2.
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE("booster " + std::to_string(k));
            EXPECT_EQ(m.estado().boostersActivados[size_t(k - 1)], c.entrada);
            EXPECT_EQ(m.estado().boostersDisponibles[size_t(k - 1)], std::int64_t(c.stock));
            const double gx = prueba::kGuiBooster[k - 1][0], gy = prueba::kGuiBooster[k - 1][1];
            // Other sprites may be drawn at the icon's position, so one match is enough for it.
            // For the badge and its text, the last thing drawn at the place decides.
            bool icono = false, insignia = false, texto = false;
            for (const auto& s : m.graficos().sprites) {
                if (s.x == gx && s.y == gy && s.sprite == m.sprite(c.icono) && s.frame == k - 1) icono = true;
                if (s.x == gx + 64 && s.y == gy + 52 && s.sprite == m.sprite("spr_btn_total_boosters"))
                    insignia = s.frame == c.insignia;
            }
            for (const auto& t : m.graficos().textos)
                if (t.x == gx + 67 && t.y == gy + c.texto_dy) texto = t.texto == c.texto;
            EXPECT_TRUE(icono);
            EXPECT_TRUE(insignia);
            EXPECT_TRUE(texto);
        }
    }
}

TEST(MenuPrepartida, ATapTogglesAndAnEmptyBoosterOpensItsBuyDialog) {
    EscenaMenu m;
    // Booster 1 was used and has stock, so it opens chosen. Booster 2 was used too but has none
    // left, so it does not, and a tap on it opens the dialog.
    m.boosters({12, 0, 0, 0}, {1, 1, 0, 0});
    m.abrir();
    rt::Engine& e = m.engine();
    EXPECT_EQ(m.estado().boostersActivados[0], 1);
    m.tap(prueba::kGuiBooster[0]);
    EXPECT_EQ(m.estado().boostersActivados[0], 0);
    // The number 12 can only be booster 1's badge, because the others have no stock. It had given
    // way to "@" while the booster was chosen.
    EXPECT_NE(m.graficos().texto("12"), nullptr) << "the stock shows again";
    m.tap(prueba::kGuiBooster[0]);
    EXPECT_EQ(m.estado().boostersActivados[0], 1);
    // Choosing and unchoosing make the same sound, so two taps play it twice.
    EXPECT_EQ(m.veces("snd_boton_seleccion"), 2);

    struct Case {
        int booster;
        const char* nombre;
        const char* descripcion;
        std::int64_t precio;
    };
    // The texts are compared character by character, symbols such as % and $ included.
    const Case cases[] = {
        {2, "Munici%n extra", "Disminuye la cantidad de monedas recolectadas para disparar.", 500},
        {3, "Im\"n", "Atrae las monedas hacia t$.", 1100},
        {4, "Patas largas", "Aumenta la altura del salto.", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        m.tap(prueba::kGuiBooster[c.booster - 1]);
        ASSERT_EQ(e.count<CerrarComprarBoosters>(), 1);
        // From the second case on, these counts also prove that closing the previous dialog took
        // its buy button and its balance away.
        ASSERT_EQ(e.count<BtnComprarBooster>(), 1);
        ASSERT_EQ(e.count<TotalDinero>(), 1);
        const TotalDinero& saldo = *e.first<TotalDinero>();
        esperar_en<TotalDinero>(saldo, 60, 132, -5);
        const CerrarComprarBoosters& dialogo = *e.first<CerrarComprarBoosters>();
        esperar_en<CerrarComprarBoosters>(dialogo, 158, 129, -4);
        EXPECT_EQ(dialogo.texto, c.descripcion);
        EXPECT_EQ(dialogo.nombre, c.nombre);
        EXPECT_EQ(dialogo.BoosterID, c.booster);
        // The dialog keeps the id of the balance created with it, so the two have to come from the
        // same opening.
        EXPECT_EQ(dialogo.idFondo.id, saldo.id());
        const BtnComprarBooster& comprar = *e.first<BtnComprarBooster>();
        esperar_en<BtnComprarBooster>(comprar, 108, 256, -5);
        EXPECT_EQ(comprar.BoosterID, c.booster);
        EXPECT_EQ(comprar.precio, c.precio);
        // Opening the dialog must leave booster 1 chosen and must not choose the booster that has
        // no stock.
        EXPECT_EQ(m.estado().boostersActivados, (std::array<int, 6>{1, 0, 0, 0, 0, 0})) << "choice kept";

        // Under the dialog no booster, start or random booster takes a tap.
        m.tap(prueba::kGuiBooster[0]);
        m.tap(prueba::kGuiAzar);
        m.tap(prueba::kGuiComenzarConAzar);
        // Booster 1 was chosen before the taps, so a tap getting through would have turned this to
        // 0. One on the start button would have made a fade.
        EXPECT_EQ(m.estado().boostersActivados[0], 1);
        EXPECT_FALSE(e.exists<Transicion>());
        EXPECT_EQ(e.count<CerrarComprarBoosters>(), 1);
        m.tap(prueba::kGuiCerrarCompra);
        EXPECT_FALSE(e.exists<CerrarComprarBoosters>());
    }
}

TEST(MenuPrepartida, ThePressLookStopsUnderADialog) {
    EscenaMenu m;
    // Booster 3 alone has no stock: its tap opens the dialog, while booster 2 can still be pressed
    // and compared before and after.
    m.boosters({3, 3, 0, 3});
    m.abrir();
    rt::Engine& e = m.engine();
    BtnUsarBoosterBase* b2 = e.all<BtnUsarBoosterBase>()[1];
    // The touch goes down and up by hand because the half-transparent look lasts only while the
    // finger is held, and a whole tap would hide it.
    e.input().touch_down(prueba::kGuiBooster[1][0], prueba::kGuiBooster[1][1]);
    m.frames(1);
    EXPECT_DOUBLE_EQ(b2->image_alpha, 0.5);
    e.input().touch_up(prueba::kGuiBooster[1][0], prueba::kGuiBooster[1][1]);
    m.frames(1);
    EXPECT_DOUBLE_EQ(b2->image_alpha, 1);

    m.tap(prueba::kGuiBooster[2]);  // no stock: the buy dialog
    ASSERT_TRUE(e.exists<CerrarComprarBoosters>());
    e.input().touch_down(prueba::kGuiBooster[1][0], prueba::kGuiBooster[1][1]);
    // Held for two frames, longer than the single frame that was enough for the look to appear
    // without a dialog.
    m.frames(2);
    EXPECT_DOUBLE_EQ(b2->image_alpha, 1);
    e.input().touch_up(prueba::kGuiBooster[1][0], prueba::kGuiBooster[1][1]);
    m.frames(1);
}

TEST(MenuPrepartida, TheBoosterTutorial) {
    // True only for the tutorial's own text, so another banner does not count. Without a banner
    // the null check answers false.
    auto banner = [](EscenaMenu& m) {
        const MensajeGui* b = m.engine().first<MensajeGui>();
        return b && b->texto == "Activa un boosters";
    };
    {
        SCOPED_TRACE("level 1: none");
        EscenaMenu m;
        m.abrir(1);
        EXPECT_FALSE(m.engine().exists<Tutorial5>());
        EXPECT_FALSE(m.engine().exists<MensajeGui>());
    }
    {
        SCOPED_TRACE("done already: none");
        EscenaMenu m;
        // The flag has to be in the save before the menu opens, since the opening decides whether
        // the tutorial comes.
        m.archivo().modificar(&DatosGuardados::set_TutorialDeBoosters, std::uint8_t(1));
        m.abrir(4);
        EXPECT_FALSE(m.engine().exists<Tutorial5>());
        EXPECT_FALSE(m.engine().exists<MensajeGui>());
    }
    {
        SCOPED_TRACE("closing keeps it for the next opening, a booster tap ends it");
        EscenaMenu m;
        // Only booster 3 has stock, so the tap on it further down chooses it and opens no dialog.
        // The spotlight stands by booster 1, which shows that any booster ends the tutorial, not
        // just the one pointed at.
        m.boosters({0, 0, 5, 0});
        m.abrir(5);
        ASSERT_EQ(m.engine().count<Tutorial5>(), 1);
        esperar_en<Tutorial5>(*m.engine().first<Tutorial5>(), 79, 162, -6);
        EXPECT_TRUE(banner(m));
        m.tap(prueba::kGuiFuera);
        // The menu closes three frames after the last touch outside, so four are enough to see it
        // gone.
        m.frames(4);
        EXPECT_FALSE(m.engine().exists<FondoMenuPrepartida>());
        EXPECT_FALSE(m.engine().exists<Tutorial5>());
        // Closing takes the spotlight away but does not mark the tutorial as done. Only a
        // booster's tap writes the flag.
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::TutorialDeBoosters), 0);

        // A banner still open: only the spotlight comes.
        m.abrir(5);
        EXPECT_EQ(m.engine().count<Tutorial5>(), 1);
        EXPECT_EQ(m.engine().count<MensajeGui>(), 1);

        m.tap(prueba::kGuiBooster[2]);  // booster 3 ends it too
        EXPECT_FALSE(m.engine().exists<Tutorial5>());
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::TutorialDeBoosters), 1);
        EXPECT_EQ(m.estado().boostersActivados[2], 1);
        m.tap(prueba::kGuiFuera);
        m.frames(4);
        // The third opening finds the flag set and brings no spotlight.
        m.abrir(5);
        EXPECT_FALSE(m.engine().exists<Tutorial5>());
    }
    {
        SCOPED_TRACE("a booster without stock ends it and opens its dialog");
        EscenaMenu m;
        m.boosters({0, 0, 0, 0});
        m.abrir(2);
        m.tap(prueba::kGuiBooster[0]);
        EXPECT_FALSE(m.engine().exists<Tutorial5>());
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::TutorialDeBoosters), 1);
        EXPECT_TRUE(m.engine().exists<CerrarComprarBoosters>());
    }
    {
        SCOPED_TRACE("\"Comenzar\" without a booster tap keeps it");
        // Without a video the start button stands alone at the centre, so its tap uses the other
        // position, kGuiComenzarSolo.
        EscenaMenu m({.video_cargado = false});
        m.abrir(3);
        m.tap(prueba::kGuiComenzarSolo);
        EXPECT_TRUE(m.engine().exists<Transicion>());
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::TutorialDeBoosters), 0);
    }
}

// The opener: a button below the panel, as the next-level button stands.
class Abridor : public rt::Instance {
    // Asks the popup guard before it opens the menu, so a second tap while the menu is up creates
    // nothing. The test below relies on this.
    RT_KIND(Abridor, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_siguiente_nivel"; }
    void on_tap(const rt::Gesture&) override {
        if (no_hay_objetos(*this)) crear_menu_prepartida(*this, 3);
    }
};

// The delay counts from the last frame with a touch outside the panel. Neither the place where the
// touch began nor where it ends changes it.
TEST(MenuPrepartida, ClosesThreeFramesAfterTheLastTouchOutsideThePanel) {
    struct Case {
        const char* name;
        // A negative x marks the case that never leaves the panel, and y 960 the one that comes
        // back inside before lifting.
        double x, y;  // where the hold ends, overlay units
        bool cierra;
    };
    const Case cases[] = {
        {"lifted outside", 540, 1700, true},
        {"back inside before lifting", 540, 960, true},
        {"inside only", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMenu m;
        m.abrir();
        rt::Engine& e = m.engine();
        rt::Input& in = e.input();
        if (c.x < 0) {
            // The touch ends exactly on the panel's lower right corner and is held there for 20
            // frames. Edges count as inside, so the menu stays open even after the release.
            in.touch_down(540, 960);
            m.frames(1);
            in.touch_move(700, 1300);  // the panel's edges are inside (view 200, 272 is 1000, 1360)
            m.frames(1);
            in.touch_move(1000, 1360);
            m.frames(20);
            in.touch_up(1000, 1360);
            m.frames(10);
            EXPECT_TRUE(e.exists<FondoMenuPrepartida>());
            continue;
        }
        // A press inside the panel that moves out, stays out four frames and comes to (x, y).
        in.touch_down(540, 960);
        m.frames(1);
        // Overlay y 1700 is room y 340, below the panel's bottom at 272.
        in.touch_move(540, 1700);
        m.frames(4);
        in.touch_move(c.x, c.y);
        // Either branch runs one frame with no touch outside. If N was the last frame with one,
        // this is N+1: the menu still stands after N+1 and N+2 and is gone after N+3.
        if (c.y == 960) {
            m.frames(1);  // back inside: the last outside frame has passed
        } else {
            in.touch_up(c.x, c.y);
            m.frames(1);  // the release frame: no touch held
        }
        EXPECT_TRUE(e.exists<FondoMenuPrepartida>());
        m.frames(1);
        EXPECT_TRUE(e.exists<FondoMenuPrepartida>());
        m.frames(1);
        EXPECT_FALSE(e.exists<FondoMenuPrepartida>()) << "3 frames after the last frame outside";
        EXPECT_FALSE(e.exists<BtnUsarBoosterBase>());
        EXPECT_FALSE(e.exists<BtnComenzarPartida>());
        EXPECT_FALSE(e.exists<BtnBoosterAzarAnuncio>());
        // With the menu gone the popup guard is free again for the scene's other instances.
        EXPECT_TRUE(no_hay_objetos(*e.first<prueba::Llamador>()));
        if (c.y == 960) in.touch_up(c.x, c.y);
        m.frames(1);
    }
}

TEST(MenuPrepartida, NeitherItsOpenerNorADialogNorTheBackKeyClosesIt) {
    EscenaMenu m;
    m.boosters({0, 0, 0, 0});
    rt::Engine& e = m.engine();
    // The opener stands at room y 330, below the panel, so the tap that opens the menu is itself a
    // touch outside it. It must not start the closing.
    e.create<Abridor>(108, 330, 0);
    m.tap(540, 1650);
    ASSERT_TRUE(e.exists<FondoMenuPrepartida>());
    EXPECT_EQ(e.first<FondoMenuPrepartida>()->nivel, 3);
    // Ten frames are well over the three that a closing takes, here and in the waits below.
    m.frames(10);
    EXPECT_TRUE(e.exists<FondoMenuPrepartida>()) << "the opening tap";
    e.input().back_key();
    m.frames(10);
    EXPECT_TRUE(e.exists<FondoMenuPrepartida>()) << "the back key";

    // With either dialog open, a hold outside does nothing.
    for (int dialogo = 0; dialogo < 2; ++dialogo) {
        SCOPED_TRACE(dialogo == 0 ? "buy dialog" : "booster-extra dialog");
        // The first dialog comes from a real tap on a booster without stock. The second kind is
        // created directly.
        if (dialogo == 0)
            m.tap(prueba::kGuiBooster[0]);  // no stock
        else
            e.create<BtnComenzarPartidaBoosterExtra>(108, 210, -5);
        e.input().touch_down(540, 1700);
        m.frames(10);
        e.input().touch_up(540, 1700);
        m.frames(10);
        EXPECT_TRUE(e.exists<FondoMenuPrepartida>());
        // Only the buy dialog is closed. The other one stays up for the last tap, which therefore
        // lands outside the panel without closing the menu.
        if (dialogo == 0) m.tap(prueba::kGuiCerrarCompra);
    }
    m.tap(540, 1650);
    EXPECT_EQ(e.count<FondoMenuPrepartida>(), 1) << "the opener is behind the popup guard";
}

TEST(MenuPrepartida, TappingComenzarTwiceChargesOnce) {
    EscenaMenu m;
    // Booster 1 opens chosen because it was used last time, and booster 2 is chosen by the tap
    // below. Both ways of choosing have to be charged alike.
    m.boosters({4, 4, 0, 0}, {1, 0, 0, 0});
    m.abrir(6);
    m.tap(prueba::kGuiBooster[1]);
    // Two taps in a row, then a third five frames later, while the level has still not been
    // entered. Each one after the first must be ignored.
    m.tap(prueba::kGuiComenzarConAzar);
    m.tap(prueba::kGuiComenzarConAzar);
    m.frames(5);
    m.tap(prueba::kGuiComenzarConAzar);
    // The bound keeps a start that never arrives from looping forever. The ASSERT after it then
    // reports the room.
    for (int i = 0; i < 200 && m.engine().room_name() != "rm_nivel_procedural"; ++i) m.frames(1);
    ASSERT_EQ(m.engine().room_name(), "rm_nivel_procedural");
    m.archivo().leer([](const DatosGuardados& d) {
        // One unit of each is charged, 4 - 1 = 3. A second charge would leave 2.
        EXPECT_EQ(d.CantidadDeBoosterDisponible(1), 3u);
        EXPECT_EQ(d.CantidadDeBoosterDisponible(2), 3u);
        // Both are now recorded as used last time, so the next menu would open with them chosen
        // while stock remains.
        EXPECT_EQ(d.UltimaVezQueSeUsoElBooster(1), 1);
        EXPECT_EQ(d.UltimaVezQueSeUsoElBooster(2), 1);
    });
    EXPECT_EQ(m.estado().nivelActual, 6);
    // The boosters' effects reach the run: one life over the usual three from booster 1, and the
    // ammunition limit of 8 from booster 2.
    EXPECT_EQ(m.estado().vidas, 4);
    EXPECT_EQ(m.estado().municionLimite, 8);
}

}  // namespace
