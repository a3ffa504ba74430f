// Cashing and skipping a mission row through the panel's buttons: the rotation and level raise, the
// open panel kept up to date, the skip paid only for its own advert, and what the wheel blocks.
#include "rewards/cobrar_mision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "escena_misiones.h"
#include "support/guardados_contados.h"

namespace {

using prueba::EscenaMisiones;
using prueba::Misiones;

// The search for a new kind starts after the cursor, wraps from 9 to 0 and passes over kinds that
// a row holds. From cursor 6 with rows {0, 7, 3, 9}: 7 is held, so 8 is taken. With 8 left out as
// well, 9 and 0 are held and 1 is taken.
TEST(CobrarMision, HandsTheRowTheNextFreeKindAndOpensTheWheel) {
    struct Case {
        const char* name;
        bool comunes_completas;
        int nuevo;
    };
    const Case cases[] = {
        {"7 is held, 8 is free", false, 8},
        {"the common family complete: 8 is left out, 9 and 0 are held", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        Misiones m;
        m.filas = {0, 7, 3, 9};
        m.cursor = 6;
        m.cumplidas = {3};
        m.progreso = {0, 0, 0, 10};
        s.entrar(m);
        // Skins 1 to 25 are the common family. They are written after the scene is entered and
        // before the cash, which must find them owned to leave kind 8 out.
        if (c.comunes_completas)
            s.archivo().modificar([](juego::DatosGuardados& d) {
                for (int n = 1; n <= 25; ++n) d.set_Skin(n, 1);
            });
        s.abrir_panel();
        const std::uint64_t monedas = s.monedas();
        s.tap_cobrar(2);

        juego::FondoControlMisiones* p = s.panel();
        // misionActual is indexed by row, textoProgreso by kind: row 2 now holds the new kind,
        // while the text of kind 3, the one that left, is back at zero.
        EXPECT_EQ(p->misionActual[2], c.nuevo);
        EXPECT_EQ(p->textoProgreso[3], "Haz eliminado 0.");
        EXPECT_EQ(s.cobrar(2)->numMision, c.nuevo);
        EXPECT_EQ(s.omitir(2)->numMision, c.nuevo);
        EXPECT_FALSE(s.cobrar(2)->misionCumplida);
        EXPECT_TRUE(s.omitir(2)->activarBoton) << "the new mission is open";
        EXPECT_EQ(s.boton()->misionesCumplidas, 0);
        // One click comes from opening the panel and one from the cash; a skip adds none.
        EXPECT_EQ(s.veces("snd_boton_seleccion"), 2);
        ASSERT_NE(s.ruleta(), nullptr);
        EXPECT_EQ(s.ruleta()->x, 108);
        EXPECT_EQ(s.ruleta()->y, 170);
        EXPECT_EQ(s.ruleta()->depth(), -8);
        ASSERT_NE(s.girar(), nullptr);
        EXPECT_EQ(s.girar()->y, 280);
        EXPECT_EQ(s.girar()->depth(), -9);
        EXPECT_EQ(s.banner(), "") << "the cash itself shows no banner";

        // The file learns of the cash with the first prize's coins.
        EXPECT_EQ(s.fila(2), 3);
        EXPECT_EQ(s.cumplida(3), 1);
        s.tap(prueba::kGuiGirar);
        ASSERT_TRUE(s.hasta_el_premio());
        EXPECT_EQ(s.fila(2), c.nuevo);
        EXPECT_EQ(s.cursor(), c.nuevo);
        EXPECT_EQ(s.cumplida(3), 0);
        EXPECT_EQ(s.progreso(3), 0);
        // The level goes up for the kind that left, not for the one that came in.
        EXPECT_EQ(s.nivel(3), 1);
        EXPECT_EQ(s.nivel(c.nuevo), 0);
        EXPECT_GT(s.monedas(), monedas);
        EXPECT_EQ(s.estado().TotalMonedas, s.monedas());
    }
}

TEST(CobrarMision, NoCashOrSkipTapActsWhileTheWheelIsUp) {
    EscenaMisiones s;
    Misiones m;
    // Rows 0 and 2 are complete and row 1 is open, so with a video loaded both later taps would
    // act if the wheel were not up.
    m.cumplidas = {0, 2};
    m.progreso = {30, 0, 30};
    s.entrar(m);
    s.abrir_panel();
    s.tap_cobrar(0);
    ASSERT_NE(s.ruleta(), nullptr);
    // Without a loaded video the skip would show no advert either, and the zero shows below would
    // prove nothing.
    ASSERT_TRUE(s.anuncios().rewarded_loaded());
    s.tap_cobrar(2);
    s.tap_omitir(1);
    EXPECT_EQ(s.engine().count<juego::RuletaMisiones>(), 1);
    EXPECT_TRUE(s.cobrar(2)->misionCumplida);
    EXPECT_EQ(s.shows(), 0);
    EXPECT_EQ(s.boton()->misionesCumplidas, 1);
    // Nor while its prize message is open.
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.tap_cobrar(2);
    EXPECT_TRUE(s.cobrar(2)->misionCumplida);
}

TEST(BtnOmitirMisionAnuncio, SkipsItsRowForTheRewardOfItsOwnAdvert) {
    EscenaMisiones s;
    s.entrar(Misiones{});
    s.abrir_panel();
    // Calls made up to here are left out of the count of loads at the end of the test.
    const size_t llamadas = s.anuncios().calls().size();
    s.tap_omitir(3);
    EXPECT_EQ(s.shows(), 1);
    // The tapped button leaves its id in the shared state. The reward reaches all four skip
    // buttons, and this id tells which of them acts; it is cleared once the reward is used.
    EXPECT_EQ(s.estado().id_de_boton_recompensa, s.omitir(3)->id());
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1) << "the skip plays no click";
    s.terminar_anuncio();

    // Four buttons heard the reward; row 3 alone took the next kind.
    EXPECT_EQ(s.fila(0), 0);
    EXPECT_EQ(s.fila(1), 1);
    EXPECT_EQ(s.fila(2), 2);
    EXPECT_EQ(s.fila(3), 5);
    EXPECT_EQ(s.cursor(), 5);
    EXPECT_EQ(s.nivel(3), 1);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(s.omitir(r)->numMision, r);
    EXPECT_EQ(s.omitir(3)->numMision, 5);
    EXPECT_EQ(s.cobrar(3)->numMision, 5);
    EXPECT_EQ(s.panel()->misionActual[3], 5);
    EXPECT_TRUE(s.omitir(3)->activarBoton);
    EXPECT_FALSE(s.cobrar(3)->misionCumplida);
    EXPECT_EQ(s.banner(), "Nueva misi%n desbloqueada");
    EXPECT_EQ(s.estado().id_de_boton_recompensa, rt::kNoInstance);
    s.frames(2);
    EXPECT_EQ(s.registros(), std::vector<std::string>{"12 Anuncios"});
    // The next video is asked for once the advert is over.
    int cargas = 0;
    for (size_t i = llamadas; i < s.anuncios().calls().size(); ++i)
        cargas += s.anuncios().calls()[i].rfind("load_rewarded", 0) == 0;
    EXPECT_GE(cargas, 1);
    EXPECT_TRUE(s.anuncios().rewarded_loaded());
}

TEST(BtnOmitirMisionAnuncio, AKindSixRowCountsTheAdvertFirstAndKeepsItsBanner) {
    EscenaMisiones s;
    Misiones m;
    m.filas = {6, 1, 2, 3};
    m.progreso = {0, 0, 0, 0, 0, 0, 2};  // one advert short of 3
    s.entrar(m);
    s.abrir_panel();
    s.tap_omitir(0);
    {
        // The counter starts after the tap, so it sees just the saves made as the advert ends.
        prueba::GuardadosContados contados(s.engine());
        s.terminar_anuncio();
        EXPECT_EQ(contados.guardados(), 1) << "the advert's count and the skip in one save";
    }
    EXPECT_EQ(s.banner(), "Haz completado una misi%n.") << "the skip's own banner is dropped";
    // The banner proves the order. The advert takes kind 6 from 2 to 3 and completes it, then the
    // skip replaces it with 5, clears its flag and progress and raises its level. Skipping first
    // would leave no row of kind 6 to count for.
    EXPECT_EQ(s.fila(0), 5);
    EXPECT_EQ(s.cumplida(6), 0);
    EXPECT_EQ(s.progreso(6), 0);
    EXPECT_EQ(s.nivel(6), 1);
    EXPECT_EQ(s.panel()->textoProgreso[6], "Haz visto 0.");
}

TEST(BtnOmitirMisionAnuncio, AnAdvertCountShowsAtOnceInTheOpenPanel) {
    EscenaMisiones s;
    Misiones m;
    m.filas = {6, 1, 2, 3};
    m.progreso = {0, 0, 0, 0, 0, 0, 1};
    s.entrar(m);
    s.abrir_panel();
    // The skip is on row 1, so kind 6 stays in row 0 and its count goes from 1 to 2, still short
    // of 3.
    s.tap_omitir(1);
    s.terminar_anuncio();
    EXPECT_EQ(s.panel()->textoProgreso[6], "Haz visto 2.");
    EXPECT_EQ(s.progreso(6), 2);
}

TEST(BtnOmitirMisionAnuncio, TwoSkipsOfOneRowRaiseEachLeavingKindOnce) {
    EscenaMisiones s;
    s.entrar(Misiones{});
    s.abrir_panel();
    for (int vez = 0; vez < 2; ++vez) {
        s.tap_omitir(1);
        s.terminar_anuncio();
        s.cerrar_banner();
    }
    EXPECT_EQ(s.fila(1), 6);
    EXPECT_EQ(s.cursor(), 6);
    // Row 1 goes from kind 1 to 5 and then to 6. Kinds 1 and 5 have left and gain one level each;
    // 6 is still in the row and stays at 0.
    const int niveles[10] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s.nivel(k), niveles[k]) << k;
    EXPECT_EQ(s.registros(), (std::vector<std::string>{"12 Anuncios", "12 Anuncios"}));
}

TEST(BtnOmitirMisionAnuncio, AnAdvertWithoutItsRewardSkipsNothing) {
    struct Case {
        const char* name;
        bool falla;  // the show fails, else the advert is closed early
    };
    const Case cases[] = {{"closed early", false}, {"failed to show", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        s.entrar(Misiones{});
        s.abrir_panel();
        // The outcome is scripted before the tap, because the tap is what starts the show. A
        // failed show still counts in shows().
        if (c.falla) s.anuncios().script_show(rt::FakeAdverts::ShowOutcome::Fails);
        s.tap_omitir(2);
        ASSERT_EQ(s.shows(), 1);
        if (c.falla)
            s.frames(2);
        else
            s.terminar_anuncio(false);
        EXPECT_EQ(s.fila(2), 2);
        EXPECT_EQ(s.estado().id_de_boton_recompensa, rt::kNoInstance);
        s.frames(2);
        EXPECT_TRUE(s.anuncios().rewarded_loaded()) << "the next video is loaded";
        EXPECT_TRUE(s.registros().empty());
    }
}

TEST(BtnOmitirMisionAnuncio, AWheelAdvertAfterASkipSkipsNothing) {
    EscenaMisiones s;
    Misiones m;
    m.cumplidas = {0};
    m.progreso = {30};
    s.entrar(m);
    s.abrir_panel();
    // This skip runs to its end first, so that the later advert of the wheel finds a skip button
    // which has already had a reward. An id left behind would make row 1 skip again.
    s.tap_omitir(1);
    s.terminar_anuncio();
    ASSERT_EQ(s.fila(1), 5);
    s.cerrar_banner();

    s.tap_cobrar(0);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.continuar();
    s.frames(1);
    s.tap(prueba::kGuiGirarAlLado);  // "Giro extra"
    ASSERT_EQ(s.shows(), 2);
    s.terminar_anuncio();
    EXPECT_EQ(s.fila(1), 5) << "the skip's row keeps its kind";
    EXPECT_EQ(s.nivel(5), 0);
    EXPECT_EQ(s.girar()->NumeroDeMonedas, 1) << "the wheel's button got its spin";
    s.frames(2);
    // The records tell the two adverts apart: 12 for a skip, 10 for the extra spin.
    EXPECT_EQ(s.registros(), (std::vector<std::string>{"12 Anuncios", "10 Anuncios"}));
}

TEST(BtnOmitirMisionAnuncio, ATapWithoutAVideoShowsTheToastAndOneOnACompletedRowDoesNothing) {
    {
        EscenaMisiones s(EscenaMisiones::Opciones::sin_video());
        s.entrar(Misiones{});
        s.abrir_panel();
        ASSERT_FALSE(s.anuncios().rewarded_loaded());
        s.tap_omitir(1);
        EXPECT_EQ(s.shows(), 0);
        EXPECT_EQ(s.sistema().toasts(),
                  std::vector<std::string>{"No se ha cargado el anuncio, vuelve a intentarlo por favor."});
        s.frames(2);
        EXPECT_TRUE(s.anuncios().rewarded_loaded()) << "the tap asked for a load";
    }
    EscenaMisiones s;
    Misiones m;
    m.cumplidas = {1};
    m.progreso = {0, 30};
    s.entrar(m);
    s.abrir_panel();
    s.tap_omitir(1);
    EXPECT_EQ(s.shows(), 0);
    // No show and no toast together prove that the tap was ignored before the video was looked at:
    // a tap that acts gives one or the other.
    EXPECT_TRUE(s.sistema().toasts().empty());
}

}  // namespace
