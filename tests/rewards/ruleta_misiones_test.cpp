// The mission reward wheel over the missions panel, driven through its own buttons: the free spin,
// the prizes, the two extra spins bought with adverts and their event codes, the close button, and
// a game killed during the spin.
#include "rewards/ruleta_misiones.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/mensajes.h"
#include "escena_misiones.h"
#include "support/carpeta_temporal.h"

namespace {

using prueba::EscenaMisiones;
using prueba::Misiones;

Misiones una_cumplida() {
    Misiones m;
    m.cumplidas = {0};
    m.progreso = {30};
    return m;
}

// The wheel opened by cashing row 0.
void abrir_ruleta(EscenaMisiones& s, const Misiones& m = una_cumplida()) {
    s.entrar(m);
    s.abrir_panel();
    s.tap_cobrar(0);
    ASSERT_NE(s.ruleta(), nullptr);
}

// The prize message is closed and the extra spin's advert shown and watched to the end.
void giro_extra(EscenaMisiones& s) {
    s.continuar();
    s.frames(1);
    s.tap(prueba::kGuiGirarAlLado);
    s.terminar_anuncio();
}

TEST(RuletaMisiones, TheFreeSpinPaysCoinsAndOffersAnExtraSpinBesideTheCloseButton) {
    EscenaMisiones s;
    abrir_ruleta(s);
    juego::RuletaMisiones& r = *s.ruleta();
    EXPECT_EQ(r.min_value, 13);
    EXPECT_EQ(r.max_value, 14);
    const std::int64_t premios[] = {700, 700, 1400, 700, 1400, 3500, 700, 350};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.value[size_t(i)][0], premios[i]) << i;
    s.frames(1);
    EXPECT_NE(s.graficos().texto("Recompensas obtenida"), nullptr);
    EXPECT_NE(s.graficos().texto("Girar"), nullptr);
    EXPECT_EQ(s.cerrar(), nullptr);

    const std::uint64_t antes = s.monedas();
    s.tap(prueba::kGuiGirar);
    EXPECT_EQ(s.girar()->image_alpha, 0.5);
    EXPECT_EQ(s.girar()->NumeroDeMonedas, 0);
    // A second tap before the prize does nothing: the button is dimmed and holds no spin.
    s.tap(prueba::kGuiGirar);
    s.frames(1);
    EXPECT_EQ(r.girosRuleta, 1);
    EXPECT_LE(r.rotate_spd, 14);
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 3) << "panel, cash and one spin";
    ASSERT_TRUE(s.hasta_el_premio());

    const std::int64_t premio = r.value[size_t(r.sector_de(std::int64_t(r.image_angle)))][0];
    EXPECT_EQ(s.monedas(), antes + std::uint64_t(premio));
    EXPECT_EQ(s.estado().TotalMonedas, s.monedas());
    EXPECT_EQ(s.engine().first<juego::MensajeGeneral>()->_texto, "Ganaste " + std::to_string(premio));
    EXPECT_EQ(s.veces("snd_premio_ruleta"), 1);
    EXPECT_EQ(s.girar()->x, 67);
    EXPECT_EQ(s.girar()->image_alpha, 1) << "a video is loaded";
    ASSERT_NE(s.cerrar(), nullptr);
    EXPECT_EQ(s.cerrar()->x, 150);
    EXPECT_EQ(s.cerrar()->y, 280);
    EXPECT_EQ(s.cerrar()->depth(), -9);
    EXPECT_EQ(s.cerrar()->image_alpha, 1);

    // The message box is drawn over both buttons; behind it the spin button offers "Giro" "extra".
    s.frames(1);
    const auto& sprites = s.graficos().sprites;
    auto posicion = [&](rt::AssetId id) {
        for (size_t i = 0; i < sprites.size(); ++i)
            if (sprites[i].sprite == id) return int(i);
        return -1;
    };
    EXPECT_LT(posicion(s.sprite("spr_btn_cerrar_ruleta_misiones")),
              posicion(s.sprite("spr_mensaje_general")));
    EXPECT_LT(posicion(s.sprite("spr_btn_girar_ruleta_misiones")), posicion(s.sprite("spr_mensaje_general")));
    const auto* giro = s.graficos().texto("Giro");
    ASSERT_NE(giro, nullptr);
    EXPECT_EQ(giro->x, 335 - 40);
    EXPECT_EQ(giro->y, 1400 - 25);
    ASSERT_NE(s.graficos().texto("extra"), nullptr);
    EXPECT_EQ(s.graficos().veces(s.sprite("spr_anuncio")), 1 + 4) << "beside the rows' four skip icons";
    EXPECT_EQ(s.graficos().veces(s.sprite("spr_brillo_72x40")), 1);
}

TEST(RuletaMisiones, TwoExtraSpinsRecordTheirCodesThenTheButtonIsSpent) {
    EscenaMisiones s;
    abrir_ruleta(s);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    const std::uint64_t tras_el_primero = s.monedas();

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        giro_extra(s);
        EXPECT_EQ(s.estado().anuncio_ruleta, vez);
        EXPECT_EQ(s.girar()->NumeroDeMonedas, 1);
        EXPECT_EQ(s.girar()->image_alpha, 1);
        EXPECT_EQ(s.cerrar()->image_alpha, 0.5) << "no closing while a spin is owed";
        s.frames(1);
        EXPECT_NE(s.graficos().texto("Girar"), nullptr);
        s.tap(prueba::kGuiGirarAlLado);
        ASSERT_TRUE(s.hasta_el_premio());
        EXPECT_EQ(s.ruleta()->girosRuleta, vez + 1);
        EXPECT_EQ(s.cerrar()->image_alpha, 1);
    }
    s.frames(2);
    EXPECT_EQ(s.registros(), (std::vector<std::string>{"10 Anuncios", "11 Anuncios"}));
    EXPECT_GT(s.monedas(), tras_el_primero);

    // Spent: dimmed with "Sin giros" "disponibles" under a full bar, and it takes no tap.
    s.continuar();
    s.frames(1);
    EXPECT_EQ(s.girar()->image_alpha, 0.5);
    EXPECT_NE(s.graficos().texto("Giros 3/3"), nullptr);
    EXPECT_NE(s.graficos().texto("Sin giros"), nullptr);
    EXPECT_NE(s.graficos().texto("disponibles"), nullptr);
    const int shows = s.shows();
    s.tap(prueba::kGuiGirarAlLado);
    EXPECT_EQ(s.shows(), shows);
    EXPECT_TRUE(s.sistema().toasts().empty());
}

TEST(RuletaMisiones, TheExtraSpinsAdvertCountsForAKindSixRow) {
    EscenaMisiones s;
    Misiones m = una_cumplida();
    m.filas = {0, 6, 2, 3};
    abrir_ruleta(s, m);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    giro_extra(s);
    EXPECT_EQ(s.progreso(6), 1);
    EXPECT_EQ(s.panel()->textoProgreso[6], "Haz visto 1.");
}

TEST(RuletaMisiones, ATapOnGirarInTheFrameOfTheRewardSpins) {
    EscenaMisiones s;
    abrir_ruleta(s);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.continuar();
    s.frames(1);
    s.tap(prueba::kGuiGirarAlLado);
    ASSERT_TRUE(s.anuncios().on_screen());
    rt::Input& in = s.engine().input();
    in.touch_down(prueba::kGuiGirarAlLado[0], prueba::kGuiGirarAlLado[1]);
    s.frames(1);
    // The reward and the tap's release reach the game in the same frame.
    s.anuncios().close(true);
    in.touch_up(prueba::kGuiGirarAlLado[0], prueba::kGuiGirarAlLado[1]);
    s.frames(1);
    ASSERT_EQ(s.girar()->NumeroDeMonedas, 0) << "the tap took the spin the reward gave";
    s.frames(2);
    EXPECT_GT(s.ruleta()->rotate_spd, 0);
    EXPECT_EQ(s.ruleta()->girosRuleta, 2);
    ASSERT_TRUE(s.hasta_el_premio());
    EXPECT_EQ(s.cerrar()->image_alpha, 1) << "the close button is usable again";
    s.continuar();
    s.tap(prueba::kGuiCerrar);
    s.frames(2);
    EXPECT_EQ(s.ruleta(), nullptr);
}

TEST(BtnCerrarRuletaMisiones, ClosesTwoFramesAfterItsTapOnlyWhenOpaqueAndNoMessageIsOpen) {
    struct Case {
        const char* name;
        bool cerrar_mensaje;  // the prize message is closed before the tap
        bool giro_pendiente;  // an extra spin is owed
        bool cierra;
    };
    const Case cases[] = {
        {"usable", true, false, true},
        {"the prize message still open", false, false, false},
        {"an extra spin owed", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMisiones s;
        abrir_ruleta(s);
        s.tap(prueba::kGuiGirar);
        ASSERT_TRUE(s.hasta_el_premio());
        if (c.giro_pendiente) giro_extra(s);
        if (c.cerrar_mensaje && !c.giro_pendiente) {
            s.continuar();
            s.frames(1);
        }
        const int clics = s.veces("snd_boton_seleccion");
        s.tap(prueba::kGuiCerrar);
        s.frames(1);
        EXPECT_NE(s.ruleta(), nullptr) << "not before two frames";
        s.frames(1);
        EXPECT_EQ(s.ruleta() == nullptr, c.cierra);
        EXPECT_EQ(s.girar() == nullptr, c.cierra);
        EXPECT_EQ(s.cerrar() == nullptr, c.cierra);
        EXPECT_EQ(s.banner(), c.cierra ? "Nueva misi%n desbloqueada" : "");
        EXPECT_EQ(s.veces("snd_boton_seleccion"), clics + (c.cierra ? 1 : 0));
        EXPECT_NE(s.panel(), nullptr) << "the panel stays, back in front";
        if (!c.cierra) {
            // The lost tap is not kept: closing takes a tap of its own later.
            if (!c.giro_pendiente) s.continuar();
            s.frames(5);
            EXPECT_NE(s.ruleta(), nullptr);
        }
    }
}

TEST(RuletaMisiones, WithoutAVideoAtThePrizeNoExtraSpinIsOfferedAndCerrarStillCloses) {
    EscenaMisiones s(EscenaMisiones::Opciones::sin_video());
    abrir_ruleta(s);
    ASSERT_FALSE(s.anuncios().rewarded_loaded());
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.continuar();
    s.frames(1);
    EXPECT_EQ(s.girar()->image_alpha, 0.5);
    EXPECT_NE(s.graficos().texto("Sin giros"), nullptr);
    EXPECT_NE(s.graficos().texto("disponibles"), nullptr);
    s.tap(prueba::kGuiCerrar);
    s.frames(2);
    EXPECT_EQ(s.ruleta(), nullptr);
    EXPECT_EQ(s.banner(), "Nueva misi%n desbloqueada");
}

TEST(BtnGirarRuletaMisiones, PaysOnlyForItsOwnAdvertAndAnAdvertWithoutRewardGivesNoSpin) {
    EscenaMisiones s;
    abrir_ruleta(s);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.continuar();
    s.frames(1);

    // The reward of a show it did not ask for.
    rt::AsyncEvent ajena;
    ajena.kind = rt::AsyncKind::Advert;
    ajena.set("type", std::string(rt::advert_event::kRewardEarned)).set("request", std::int64_t(9999));
    s.engine().post_async(ajena);
    s.frames(1);
    EXPECT_EQ(s.girar()->NumeroDeMonedas, 0);
    EXPECT_EQ(s.estado().anuncio_ruleta, 0);

    // Its own advert closed early: no spin, and the next video is asked for (that load fails).
    s.tap(prueba::kGuiGirarAlLado);
    ASSERT_EQ(s.shows(), 1);
    s.anuncios().script_load(rt::AdvertFormat::Rewarded, false);
    const size_t llamadas = s.anuncios().calls().size();
    s.terminar_anuncio(false);
    EXPECT_EQ(s.girar()->NumeroDeMonedas, 0);
    EXPECT_EQ(s.estado().anuncio_ruleta, 0);
    EXPECT_EQ(s.cerrar()->image_alpha, 1);
    ASSERT_GT(s.anuncios().calls().size(), llamadas);
    EXPECT_EQ(s.anuncios().calls()[llamadas].rfind("load_rewarded", 0), 0u);
    s.frames(2);
    EXPECT_TRUE(s.registros().empty());

    // No video loaded at the next tap: the toast and a load.
    ASSERT_FALSE(s.anuncios().rewarded_loaded());
    s.tap(prueba::kGuiGirarAlLado);
    EXPECT_EQ(s.shows(), 1);
    EXPECT_EQ(s.sistema().toasts(),
              std::vector<std::string>{"No se ha cargado el anuncio, vuelve a intentarlo por favor."});
    s.frames(2);
    EXPECT_TRUE(s.anuncios().rewarded_loaded());
}

// The cash is written with the first prize's coins: a game killed during the spin loses neither.
TEST(RuletaMisiones, AGameKilledDuringTheSpinKeepsTheMissionToCash) {
    prueba::CarpetaTemporal carpeta;
    {
        EscenaMisiones s(EscenaMisiones::Opciones::en(carpeta.ruta()));
        abrir_ruleta(s);
        s.tap(prueba::kGuiGirar);
        s.frames(20);
        ASSERT_GT(s.ruleta()->rotate_spd, 0);
        EXPECT_EQ(s.fila(0), 0);
        EXPECT_EQ(s.cumplida(0), 1);
        EXPECT_EQ(s.cursor(), 4);
        EXPECT_EQ(s.nivel(0), 0);
        EXPECT_EQ(s.monedas(), 0u);
    }  // killed
    EscenaMisiones s(EscenaMisiones::Opciones::en(carpeta.ruta()));
    s.entrar_tal_cual();
    EXPECT_EQ(s.boton()->misionesCumplidas, 1);
    s.abrir_panel();
    ASSERT_TRUE(s.cobrar(0)->misionCumplida);
    s.tap_cobrar(0);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    EXPECT_EQ(s.fila(0), 5);
    EXPECT_EQ(s.cumplida(0), 0);
    EXPECT_EQ(s.cursor(), 5);
    EXPECT_EQ(s.nivel(0), 1);
    EXPECT_GE(s.monedas(), 350u);
    EXPECT_EQ(s.monedas(), s.estado().TotalMonedas);
}

}  // namespace
