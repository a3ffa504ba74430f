// The revive wheel and its spin button in a lost run: the prizes, the three adverts of an offer with
// their event codes, the offer's texts, the rewards that are not the button's own, a spin asked for
// in the frame of the wheel's re-arm, and the fifth loss of a run.
#include "rewards/ruleta_revivir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "run/escena_fin.h"
#include "runtime/graphics_recording.h"
#include "runtime/system_services.h"

namespace {

using namespace juego;
using prueba::EscenaFin;
using prueba::kOferta;

rt::AsyncEvent evento_de_anuncio(std::string_view tipo, std::int64_t solicitud) {
    rt::AsyncEvent e;
    e.kind = rt::AsyncKind::Advert;
    e.set("type", std::string(tipo));
    e.set("request", solicitud);
    return e;
}

bool dibujado(const rt::RecordingGraphics& g, std::string_view texto) {
    for (const auto* t : g.texts_on(rt::RecordingGraphics::Layer::Overlay))
        if (t->text == texto) return true;
    return false;
}

TEST(RuletaRevivir, EachPrizeCodeGivesItsLivesAndTheMagnetStaysOn) {
    struct Case {
        std::int64_t codigo;
        int vidas;
        bool iman;
    };
    const Case cases[] = {{1, 2, false}, {2, 1, false}, {3, 2, false}, {4, 1, false},
                          {5, 2, true},  {6, 6, true},  {7, 2, true},  {8, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(premio_revivir(c.codigo).vidas, c.vidas);
        EXPECT_EQ(premio_revivir(c.codigo).iman, c.iman);
    }

    // Three spins stopped in sector 5: 18 lives, the magnet, and a wheel that re-arms after each.
    EscenaFin f;
    f.cargar_video();
    f.perder_la_ultima_vida();
    RuletaRevivir& r = *f.engine().first<RuletaRevivir>();
    for (int i = 0; i < 3; ++i) {
        r.image_angle = 250;
        r.rotated = r.stoped = 1;
        r.ruleta_girando = true;
        r.alarm[1] = 1;
        f.e.frames(1);
        EXPECT_FALSE(r.ruleta_girando);
        EXPECT_TRUE(f.engine().exists<MensajeGeneral>());
        f.e.frames(1);
        EXPECT_EQ(r.rotated, 0) << "re-armed one frame after the prize";
        f.engine().for_each<MensajeGeneral>([](rt::Instance& m) { m.destroy(); });
    }
    EXPECT_EQ(f.g().vidas, 18);
    EXPECT_EQ(f.g().poderIman, 1);
}

TEST(BtnGirarRuletaRevivirAnuncio, ThreeAdvertsAnOfferWithCodes3To5ThenNoSpinsLeft) {
    rt::RecordingGraphics dibujos;
    EscenaFin f({}, &dibujos);
    ArchivoDatosGuardados(f.e.arnes().juego().almacen(), f.engine().log()).modificar([](DatosGuardados& d) {
        d.set_MisionActual(2, 6);
    });
    f.cargar_video();
    f.perder_la_ultima_vida();
    f.e.frames(1);
    EXPECT_TRUE(dibujado(dibujos, "Giros 0/3"));
    EXPECT_TRUE(dibujado(dibujos, "Girar ruleta"));
    EXPECT_TRUE(dibujado(dibujos, "Omitir"));

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        f.girar_con_un_anuncio();
        EXPECT_EQ(f.g().anunciosVistos, i);
        EXPECT_TRUE(dibujado(dibujos, "Giros " + std::to_string(i) + "/3"));
        EXPECT_TRUE(dibujado(dibujos, "Continuar jugando"));
    }
    EXPECT_EQ(f.registros("Anuncios"), (std::vector<std::int64_t>{3, 4, 5}));
    EXPECT_TRUE(dibujado(dibujos, "Sin giros disponibles"));
    EXPECT_FALSE(dibujado(dibujos, "Girar ruleta"));
    EXPECT_EQ(ArchivoDatosGuardados(f.e.arnes().juego().almacen(), f.engine().log())
                  .leer(&DatosGuardados::ProgresoDeMision, 6),
              3)
        << "each advert counts for the advert mission";

    // At 3 a tap shows nothing, though a video is loaded.
    f.e.frames(5);
    ASSERT_TRUE(f.anuncios.rewarded_loaded());
    const size_t llamadas = f.anuncios.calls().size();
    f.tocar(67, 280);
    EXPECT_EQ(f.anuncios.calls().size(), llamadas);

    // The revive and the next offer of the same run: its first advert is code 3 again.
    const int vidas = f.g().vidas;
    f.tocar(150, 280);
    EXPECT_EQ(f.g().vidas, vidas);
    f.perder_la_ultima_vida();
    ASSERT_EQ(f.objetos(), kOferta);
    EXPECT_EQ(f.g().anunciosVistos, 0);
    f.girar_con_un_anuncio();
    EXPECT_EQ(f.registros("Anuncios"), (std::vector<std::int64_t>{3, 4, 5, 3}));
}

TEST(BtnGirarRuletaRevivirAnuncio, OnlyItsOwnShowsRewardIsPaidAndOnlyOnce) {
    EscenaFin f;
    f.cargar_video();
    f.perder_la_ultima_vida();
    rt::Engine& e = f.engine();
    RuletaRevivir& r = *e.first<RuletaRevivir>();
    auto& boton = *e.first<BtnGirarRuletaRevivirAnuncio>();

    // No video loaded: the toast and a load, nothing else.
    f.vaciar_video();
    f.tocar(67, 280);
    EXPECT_EQ(e.services().system->toasts().back(),
              "No se ha cargado el anuncio, vuelve a intentarlo por favor.");
    EXPECT_FALSE(r.ruleta_girando);
    f.e.frames(2);
    ASSERT_TRUE(f.anuncios.rewarded_loaded());

    // A reward for a show another screen asked for, or for no show at all.
    e.post_async(evento_de_anuncio(rt::advert_event::kRewardEarned, 999));
    f.e.frames(3);
    EXPECT_EQ(f.g().anunciosVistos, 0);
    EXPECT_FALSE(r.ruleta_girando);
    EXPECT_TRUE(f.registros("Anuncios").empty());

    // Its own video, closed early: nothing is paid and the next video is loaded.
    f.anuncios.script_show(rt::FakeAdverts::ShowOutcome::DismissedEarly, 1);
    f.tocar(67, 280);
    f.e.frames(3);
    EXPECT_EQ(f.g().anunciosVistos, 0);
    EXPECT_FALSE(r.ruleta_girando);
    EXPECT_TRUE(f.anuncios.rewarded_loaded());

    // Its own video watched: one spin, dimmed; the same reward again pays nothing more.
    f.anuncios.script_show(rt::FakeAdverts::ShowOutcome::Completed, 1);
    f.tocar(67, 280);
    f.e.frames(3);
    EXPECT_EQ(f.g().anunciosVistos, 1);
    EXPECT_TRUE(r.ruleta_girando);
    EXPECT_EQ(boton.image_alpha, 0.5);
    std::int64_t propia = 0;
    for (const std::string& l : f.anuncios.calls())
        if (l.rfind("show_rewarded", 0) == 0) propia = std::stoll(l.substr(l.rfind(' ') + 1));
    ASSERT_GT(propia, 0);
    e.post_async(evento_de_anuncio(rt::advert_event::kRewardEarned, propia));
    f.e.frames(2);
    EXPECT_EQ(f.g().anunciosVistos, 1);
    EXPECT_EQ(f.registros("Anuncios"), std::vector<std::int64_t>{3});

    // While it spins neither button takes a tap.
    const size_t llamadas = f.anuncios.calls().size();
    f.tocar(67, 280);
    f.tocar(150, 280);
    EXPECT_EQ(f.anuncios.calls().size(), llamadas);
    EXPECT_EQ(f.objetos(), kOferta);
    // Once it stops: full opacity again with a video loaded.
    for (int i = 0; i < 600 && r.ruleta_girando; ++i) f.e.frames(1);
    f.e.frames(1);
    EXPECT_EQ(boton.image_alpha, 1);
}

// A spin asked for in the frame the wheel stops fires in the prize frame, before the re-arm that
// the prize asks for (alarms fire in number order): it spins once the re-arm comes, and the buttons
// are free again after its prize.
TEST(RuletaRevivir, ASpinAskedForAsTheWheelStopsStillSpins) {
    EscenaFin f;
    f.cargar_video();
    f.perder_la_ultima_vida();
    rt::Engine& e = f.engine();
    RuletaRevivir& r = *e.first<RuletaRevivir>();
    f.girar_con_un_anuncio();
    ASSERT_FALSE(r.ruleta_girando);
    const int vidas = f.g().vidas;

    // Brake it to a stop by hand and hand in a request in the frame of the stop.
    r.rotated = 1;
    r.rotate_spd = 0;
    r.stoped = 0;
    bool pedido = false;
    for (int i = 0; i < 5 && !pedido; ++i) {
        f.e.frames(1);
        if (r.alarm[1] == 1) {
            r.pedir_giro();
            pedido = true;
        }
    }
    ASSERT_TRUE(pedido);
    f.e.frames(1);
    EXPECT_GT(f.g().vidas, vidas) << "the prize of the stop";
    EXPECT_TRUE(r.ruleta_girando);
    EXPECT_GT(r.rotate_spd, 0) << "the request was not lost";
    const int tras_el_primero = f.g().vidas;
    for (int i = 0; i < 600 && r.ruleta_girando; ++i) f.e.frames(1);
    EXPECT_FALSE(r.ruleta_girando);
    EXPECT_GT(f.g().vidas, tras_el_primero);
    e.for_each<MensajeGeneral>([](rt::Instance& m) { m.destroy(); });
    f.e.frames(1);
    f.tocar(150, 280);
    EXPECT_TRUE(f.objetos().empty()) << "Continuar jugando answers again";
}

TEST(RuletaRevivir, AfterFourRevivesTheFifthLossOffersNothing) {
    EscenaFin f;
    f.cargar_video();
    for (int revive = 1; revive <= 4; ++revive) {
        SCOPED_TRACE(revive);
        f.perder_la_ultima_vida();
        ASSERT_EQ(f.objetos(), kOferta);
        f.girar_con_un_anuncio();
        f.tocar(150, 280);
        ASSERT_TRUE(f.objetos().empty());
    }
    f.e.frames(5);
    ASSERT_TRUE(f.anuncios.rewarded_loaded());
    f.perder_la_ultima_vida();
    EXPECT_FALSE(f.engine().exists<RuletaRevivir>());
    EXPECT_TRUE(f.engine().exists<BtnTerminarPartida>());
    EXPECT_TRUE(f.engine().exists<BtnMultiplicarMonedaPerder>());
    EXPECT_EQ(f.niveles_perdidos().size(), 5u);
}

}  // namespace
