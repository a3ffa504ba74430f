// The missions button and panel on a real save file: the badge and its pulse, opening the panel and
// its rows, closing it on a touch held outside, the spotlights' hand-over and the stale flags of a
// damaged file.
#include "rewards/panel_misiones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/mensajes.h"
#include "escena_misiones.h"
#include "rewards/compra_skin.h"
#include "rewards/ruleta_diaria.h"
#include "run/tutoriales.h"

namespace {

using prueba::EscenaMisiones;
using prueba::Misiones;

// Completed missions in rows 0 (kind 0) and 2 (kind 2).
Misiones dos_cumplidas() {
    Misiones m;
    m.cumplidas = {0, 2};
    // Indexed by kind. 30 is the target of kinds 0 and 2 at level 0, so the progress agrees with
    // the completed flags.
    m.progreso = {30, 0, 30};
    return m;
}

// The badge is a count of different kinds that are both flagged and shown in a row, so flags left
// on other kinds and repeated rows don't swell it. Its sprite and its number are drawn only when
// the count is above 0.
TEST(BtnVerMisiones, TheBadgeCountsMissionsWaitingInTheRowsAndPulses) {
    struct Case {
        const char* name;
        std::array<int, 4> filas;
        std::vector<int> cumplidas;
        int insignia;
    };
    const Case cases[] = {
        {"none completed", {0, 1, 2, 3}, {}, 0},
        {"three completed", {0, 1, 2, 3}, {0, 1, 3}, 3},
        {"a flag on a kind in no row counts nothing", {0, 1, 2, 3}, {0, 7, 11}, 1},
        {"a kind shown in two rows counts once", {5, 5, 2, 3}, {5}, 1},
        {"a damaged row kind is never waiting", {15, 1, 2, 3}, {15}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        Misiones m;
        m.filas = c.filas;
        m.cumplidas = c.cumplidas;
        s.entrar(m);
        ASSERT_NE(s.boton(), nullptr);
        EXPECT_EQ(s.boton()->misionesCumplidas, c.insignia);
        const rt::AssetId insignia = s.sprite("spr_notificacion");
        EXPECT_EQ(s.graficos().veces(insignia), c.insignia > 0 ? 1 : 0);
        // With nothing waiting, not even a "0" may be drawn, and there is no pulse to measure.
        if (c.insignia == 0) {
            EXPECT_EQ(s.graficos().texto("0"), nullptr);
            continue;
        }
        // The pulse climbs from 0.5 by 0.01 a frame and drops back once it passes 1.
        double menor = 2, mayor = 0;
        // From 0.5 to 1 takes 50 steps of 0.01, so 120 frames hold a full climb and its drop back
        // wherever the pulse stands at the start. The starting bounds 2 and 0 lie outside that
        // range, so the first frame replaces them both.
        for (int f = 0; f < 120; ++f) {
            s.frames(1);
            const auto* t = s.graficos().texto(std::to_string(c.insignia));
            ASSERT_NE(t, nullptr);
            menor = std::min(menor, t->alpha);
            mayor = std::max(mayor, t->alpha);
            for (const auto& sp : s.graficos().sprites) {
                if (sp.sprite != insignia) continue;
                // The badge and its number must fade together, so they are compared within the
                // same frame.
                EXPECT_DOUBLE_EQ(sp.alpha, t->alpha);
            }
        }
        // EXPECT_DOUBLE_EQ leaves room for the last-bit errors that adding 0.01 fifty times can
        // build up.
        EXPECT_DOUBLE_EQ(menor, 0.5);
        EXPECT_DOUBLE_EQ(mayor, 1.0) << "1 itself is reached, not passed";
        EXPECT_NE(s.graficos().texto("Misiones"), nullptr);
    }
}

// The badge drops on the tap on the cash button, before the wheel has given its prize. The second
// half forces it to 0 while row 2 is still completed, so a plain subtraction would make it -1.
TEST(BtnVerMisiones, EachCashLowersTheBadgeWhichNeverGoesBelowZero) {
    EscenaMisiones s;
    s.entrar(dos_cumplidas());
    s.abrir_panel();
    ASSERT_EQ(s.boton()->misionesCumplidas, 2);
    s.tap_cobrar(0);
    EXPECT_EQ(s.boton()->misionesCumplidas, 1) << "at once, before the prize";
    // A badge already at 0 (a mission completed while the menu stayed open is not counted) stays
    // at 0 after the next cash.
    s.boton()->misionesCumplidas = 0;
    // The first wheel has to be played to its end, spin, prize, "Continuar" and "Cerrar", before
    // row 2 can be cashed. The ASSERT on ruleta() makes sure it is gone.
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.continuar();
    s.tap(prueba::kGuiCerrar);
    s.frames(3);
    ASSERT_EQ(s.ruleta(), nullptr);
    s.tap_cobrar(2);
    EXPECT_EQ(s.boton()->misionesCumplidas, 0);
}

// The panel keeps the kinds of its rows by row, but texts, targets and progress lines by kind, for
// kinds in no row as well: kind 7 has its text here although no row shows it.
TEST(FondoControlMisiones, OpensWithItsRowsTextsAndUsableButtons) {
    EscenaMisiones s;
    Misiones m;
    m.filas = {0, 6, 8, 3};
    m.cumplidas = {8};
    m.progreso = {12, 0, 0, 7, 0, 0, 2};
    // Levels by kind, which set the numbers in the texts: kind 0 at level 2 asks for 30 + 2 x 10 =
    // 50, kind 3 at level 1 for 10 + 5 = 15, and kind 6 at level 1 for 3 + 1 = 4.
    m.nivel = {2, 0, 0, 1, 0, 0, 1};
    s.entrar(m);
    s.abrir_panel();
    juego::FondoControlMisiones* p = s.panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
    EXPECT_EQ(p->misionActual, (std::array<std::int64_t, 4>{0, 6, 8, 3}));
    EXPECT_EQ(p->textoMision[0], "Recoge 50 cofres.");
    EXPECT_EQ(p->textoMision[3], "Elimina 15 espinas con el disparo.");
    EXPECT_EQ(p->textoMision[6], "Mira 4 anuncios recompensados.");
    EXPECT_EQ(p->textoMision[7], "Gira la ruleta de recompensas diarias 3 veces.");
    EXPECT_EQ(p->textoMision[8], "Adquiere una skin comun");
    EXPECT_EQ(p->textoMision[9], "Adquiere una skin premium");
    // dificultadMision holds the target, not the saved level: kind 5 is at level 0 and its target
    // is 5.
    EXPECT_EQ(p->dificultadMision[5], 5);
    EXPECT_EQ(p->textoProgreso[0], "Haz recogido 12.");
    EXPECT_EQ(p->textoProgreso[6], "Haz visto 2.");
    EXPECT_EQ(p->textoProgreso[8], "");

    // One usable button per row: cash on the completed one, skip on the open ones.
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        ASSERT_NE(s.cobrar(r), nullptr);
        ASSERT_NE(s.omitir(r), nullptr);
        EXPECT_EQ(s.cobrar(r)->numMision, m.filas[size_t(r)]);
        EXPECT_EQ(s.omitir(r)->numMision, m.filas[size_t(r)]);
        // The cash button carries the id of the skip button in its own row, so the two must be
        // paired row by row.
        EXPECT_EQ(s.cobrar(r)->id_, s.omitir(r)->id());
        EXPECT_EQ(s.cobrar(r)->misionCumplida, r == 2);
        EXPECT_EQ(s.omitir(r)->activarBoton, r != 2);
        EXPECT_EQ(s.cobrar(r)->x, 173);
        // Rows are 64 apart in the room: in row 2 the cash button stands at 87 + 128 = 215 and the
        // skip button at 113 + 128 = 241.
        EXPECT_EQ(s.cobrar(r)->y, 87 + 64 * r);
        EXPECT_EQ(s.omitir(r)->y, 113 + 64 * r);
    }

    // The rows' texts, left-aligned at x 95 and centred on their rows.
    s.frames(1);
    const auto* t = s.graficos().texto("Recoge 50 cofres.\nHaz recogido 12.");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 95);
    EXPECT_EQ(t->y, 490);
    EXPECT_EQ(t->h, rt::HAlign::Left);
    EXPECT_EQ(t->v, rt::VAlign::Middle);
    EXPECT_EQ(t->wrap, 130);
    // Kind 8 has an empty progress line, but the line break before it is still drawn, so the text
    // ends in "\n". Row 2 lies 640 below row 0 on the GUI, 320 for each row.
    ASSERT_NE(s.graficos().texto("Adquiere una skin comun\n"), nullptr);
    EXPECT_EQ(s.graficos().texto("Adquiere una skin comun\n")->y, 490 + 640);
    // The missions button draws the word "Misiones" too, so the title is picked out by its
    // position and font as well.
    int titulos = 0;
    for (const auto& x : s.graficos().textos)
        titulos += x.texto == "Misiones" && x.x == 540 && x.y == 330 && x.fuente == s.estado().FuenteAcentos;
    EXPECT_EQ(titulos, 1);

    // A second tap on the missions button does nothing.
    s.abrir_panel();
    EXPECT_EQ(s.engine().count<juego::FondoControlMisiones>(), 1);
    EXPECT_EQ(s.engine().count<juego::CobrarMision>(), 4);
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
}

// The touch counts when it lies outside the panel and neither the mission wheel nor the row
// spotlight stands over it. The panel stays open as long as the finger is down and goes on the
// third frame after it lifts.
TEST(FondoControlMisiones, ATouchHeldOutsideClosesItThreeFramesAfterItEnds) {
    struct Case {
        const char* name;
        // A reference to one of the shared coordinate pairs, x first and then y.
        const double (&donde)[2];
        std::function<void(EscenaMisiones&)> encima;  // what stands over the panel
        bool cierra;
    };
    const Case cases[] = {
        {"outside", prueba::kGuiFueraDelPanel, nullptr, true},
        {"inside", prueba::kGuiDentroDelPanel, nullptr, false},
        {"outside under the mission wheel", prueba::kGuiFueraDelPanel,
         [](EscenaMisiones& s) { s.engine().create<juego::RuletaMisiones>(108, 170, -8); }, false},
        {"outside under the row spotlight", prueba::kGuiFueraDelPanel,
         [](EscenaMisiones& s) { s.engine().create<juego::Tutorial4>(160, 80, -6); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        s.entrar(dos_cumplidas());
        s.abrir_panel();
        // An empty function means that nothing stands over the panel. Calling it without this test
        // would throw.
        if (c.encima) c.encima(s);
        rt::Input& in = s.engine().input();
        in.touch_down(c.donde[0], c.donde[1]);
        s.frames(30);
        EXPECT_NE(s.panel(), nullptr) << "held, never closed while the touch stays";
        in.touch_up(c.donde[0], c.donde[1]);
        // Two frames after the release the panel must still be there. The single frame that
        // follows is the one on which it closes.
        s.frames(2);
        EXPECT_NE(s.panel(), nullptr);
        s.frames(1);
        EXPECT_EQ(s.panel() == nullptr, c.cierra);
        // The four cash and four skip buttons go together with the panel, and all stay if it
        // stays.
        EXPECT_EQ(s.engine().count<juego::CobrarMision>(), c.cierra ? 0 : 4);
        EXPECT_EQ(s.engine().count<juego::BtnOmitirMisionAnuncio>(), c.cierra ? 0 : 4);
    }
}

// Kind 200 is none of the ten, so its row has no text and can't be cashed, but its skip button
// works and is the way out. From cursor 4 the rotation gives 5, which no row holds.
TEST(FondoControlMisiones, ADamagedRowKindShowsNoTextAndItsSkipGivesItAProperKind) {
    EscenaMisiones s;
    Misiones m;
    m.filas = {0, 1, 200, 3};
    m.cursor = 4;
    s.entrar(m);
    s.abrir_panel();
    s.frames(1);
    int textos_de_fila = 0;
    // x 95 is where the row texts are drawn, so this counts them: three for four rows.
    for (const auto& t : s.graficos().textos) textos_de_fila += t.x == 95;
    EXPECT_EQ(textos_de_fila, 3);
    ASSERT_TRUE(s.omitir(2)->activarBoton);
    EXPECT_FALSE(s.cobrar(2)->misionCumplida);
    s.tap_omitir(2);
    s.terminar_anuncio();
    EXPECT_EQ(s.fila(2), 5);
    EXPECT_EQ(s.panel()->misionActual[2], 5);
    // The panel wasn't reopened: one more frame must draw the new kind's text, with its level 0
    // target of 5 and progress 0.
    s.frames(1);
    EXPECT_NE(s.graficos().texto("Elimina 5 captus bonus con el disparo.\nHaz eliminado 0."), nullptr);
}

// ---- the spotlights ----

TEST(Tutorial3, ShowsOnlyWhileAMissionWaitsInARowAndTheTutorialWasNeverShown) {
    // The spotlight stays when a completed kind stands in a row and the saved tutorial flag is 0.
    // Both are needed, since its tap leads to a panel where a row has to be lit.
    struct Case {
        const char* name;
        std::array<int, 4> filas;
        std::vector<int> cumplidas;
        int tutorial;
        bool se_queda;
    };
    const Case cases[] = {
        {"no mission waiting", {0, 1, 2, 3}, {}, 0, false},
        {"a mission waiting", {0, 1, 2, 3}, {3}, 0, true},
        {"a mission waiting, the tutorial shown", {0, 1, 2, 3}, {3}, 1, false},
        // An older file's flag on a kind in no row would light a panel with nothing to cash.
        {"a stale flag on a kind in no row", {0, 1, 2, 3}, {9}, 0, false},
        {"a stale flag past the ten kinds", {0, 1, 2, 3}, {11}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        Misiones m;
        m.filas = c.filas;
        m.cumplidas = c.cumplidas;
        m.tutorial = c.tutorial;
        s.entrar(m, true);
        EXPECT_EQ(s.engine().exists<juego::Tutorial3>(), c.se_queda);
        // The dimming is made of four black rectangles at half opacity. Counting them checks that
        // a spotlight that removed itself leaves no dark band on the screen.
        int bandas = 0;
        for (const auto& r : s.graficos().rectangulos) bandas += r.colour == 0 && r.alpha == 0.5;
        EXPECT_EQ(bandas, c.se_queda ? 4 : 0);
    }
}

// The tap on the missions button does three things: it removes Tutorial3, saves the tutorial as
// shown and puts Tutorial4 over the lowest completed row. For row 2 that is y 80 + 128 = 208, with
// a hole from 360 + 640 = 1000 to 640 + 640 = 1280.
TEST(Tutorial3, TheButtonsTapSavesTheTutorialAndLightsTheFirstCompletedRow) {
    struct Case {
        const char* name;
        std::vector<int> cumplidas;  // rows hold kinds 0 to 3, so kind = row
        int fila;
    };
    const Case cases[] = {
        {"rows 2 and 3 completed", {2, 3}, 2},
        {"row 3 alone", {3}, 3},
        {"row 0", {0, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        Misiones m;
        m.cumplidas = c.cumplidas;
        m.tutorial = 0;
        s.entrar(m, true);
        ASSERT_TRUE(s.engine().exists<juego::Tutorial3>());
        s.abrir_panel();
        EXPECT_FALSE(s.engine().exists<juego::Tutorial3>());
        ASSERT_NE(s.panel(), nullptr);
        const auto* t4 = s.engine().first<juego::Tutorial4>();
        ASSERT_NE(t4, nullptr);
        EXPECT_EQ(t4->numMisionCumplida, c.fila);
        EXPECT_EQ(t4->x, 160);
        EXPECT_EQ(t4->y, 80 + 64 * c.fila);
        EXPECT_EQ(t4->depth(), -6);
        EXPECT_EQ(t4->hueco().arriba, 360 + 320 * c.fila);
        EXPECT_EQ(t4->hueco().abajo, 640 + 320 * c.fila);
        // Saved by this tap already, before any mission has been cashed.
        EXPECT_EQ(s.archivo().leer(&juego::DatosGuardados::TutorialMisiones), 1);
    }
    // Row 3 alone: the hole runs from 1320 to 1600.
    juego::Tutorial4 t;
    // The hole is worked out from numMisionCumplida alone, so an object outside any room is enough
    // to check it.
    t.numMisionCumplida = 3;
    EXPECT_EQ(t.hueco().arriba, 1320);
    EXPECT_EQ(t.hueco().abajo, 1600);
}

// A running skin draw blocks the missions button, unless the spotlight is there to let the tap
// through. The daily wheel, a purchase dialog and a message block it even then.
TEST(Tutorial3, LetsTheTapPastASkinDrawButNeverPastAnOpenPopup) {
    struct Case {
        const char* name;
        bool con_foco, sorteo;
        std::function<void(EscenaMisiones&)> popup;
        bool abre;
    };
    const Case cases[] = {
        {"a skin draw running", false, true, nullptr, false},
        {"a skin draw running, with the spotlight", true, true, nullptr, true},
        {"the daily wheel open, with the spotlight", true, false,
         [](EscenaMisiones& s) { s.engine().create<juego::Ruleta>(108, 172, -5); }, false},
        {"a purchase dialog open, with the spotlight", true, false,
         [](EscenaMisiones& s) { s.engine().create<juego::BtnConfirmarCompra>(60, 300, -5); }, false},
        {"a message open, with the spotlight", true, false,
         [](EscenaMisiones& s) { s.en_un_paso([](rt::Instance& i) { juego::mostrar_mensaje(i, "Hola"); }); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        Misiones m = dos_cumplidas();
        m.tutorial = 0;
        s.entrar(m, c.con_foco);
        // The flag in the global state is all the button sees of a draw, so no shop is needed
        // here.
        s.estado().seleccionandoSkin = c.sorteo;
        if (c.popup) c.popup(s);
        s.abrir_panel();
        EXPECT_EQ(s.panel() != nullptr, c.abre);
        // A blocked tap must not use up the tutorial: the spotlight remains and the saved flag
        // stays 0, so a later tap can still open the panel under it.
        EXPECT_EQ(s.engine().exists<juego::Tutorial3>(), c.con_foco && !c.abre) << "kept for a later tap";
        EXPECT_EQ(s.archivo().leer(&juego::DatosGuardados::TutorialMisiones), c.abre ? 1 : 0);
    }
}

// Row 0 is lit and row 2 is completed too. While the spotlight stands, the skip buttons must do
// nothing, but a cash in either row is accepted and takes the spotlight away.
TEST(Tutorial4, AnyCashRemovesItAndNoSkipShowsAnAdvertUnderIt) {
    EscenaMisiones s;
    Misiones m = dos_cumplidas();
    m.tutorial = 0;
    s.entrar(m, true);
    s.abrir_panel();
    ASSERT_TRUE(s.engine().exists<juego::Tutorial4>());
    ASSERT_EQ(s.engine().first<juego::Tutorial4>()->numMisionCumplida, 0);
    // An advert must be ready first. Otherwise the 0 shows below would prove nothing, as a skip
    // without an advert couldn't show one anyway.
    ASSERT_TRUE(s.anuncios().rewarded_loaded());
    s.tap_omitir(1);
    EXPECT_EQ(s.shows(), 0);
    // Nor may the skip button be left noted as waiting for a reward, since no advert will come to
    // clear it.
    EXPECT_EQ(s.estado().id_de_boton_recompensa, rt::kNoInstance);
    // The row it does not light is cashed: it goes all the same.
    s.tap_cobrar(2);
    EXPECT_FALSE(s.engine().exists<juego::Tutorial4>());
    EXPECT_NE(s.ruleta(), nullptr);
}

}  // namespace
