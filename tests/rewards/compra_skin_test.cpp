// The random skin unlock on a real save file: the draw's timing and winner, the coin dialog, the
// adverts of both tabs with the saved premium count, the skin missions, the event records, and the
// faults it must not have: a tab taken after the payment, a draw on an empty list, a payment saved
// apart from its prize, a draw whose flag outlives its room, and a reward paid for another's advert.
#include "rewards/compra_skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/mensajes.h"
#include "escena_tienda.h"
#include "run/personaje.h"
#include "support/guardados_contados.h"

namespace {

using juego::BtnComprarSkins;
using juego::DatosGuardados;
using prueba::EscenaTienda;
using Pago = BtnComprarSkins::Pago;
using Resultado = BtnComprarSkins::Resultado;

// Every skin of the normal tab owned but `libre`.
auto todas_menos(int libre) {
    // libre is captured by value, because the scene calls the function after todas_menos has
    // returned. Skins 1 to 25 make up the normal tab; the others are not touched.
    return [libre](DatosGuardados& d) {
        for (int n = 1; n <= 25; ++n)
            if (n != libre) d.set_Skin(n, 1);
    };
}

// The confirm button's tap, released in the next frame; it pays two frames after that.
void confirmar(EscenaTienda& s) {
    s.tocar(s.comprar());
    // A failed ASSERT in a helper leaves the helper only, not the test that called it. Here it
    // keeps the next line from dereferencing null when no dialog opened.
    ASSERT_TRUE(s.engine().exists<juego::BtnConfirmarCompra>());
    s.tocar(*s.engine().first<juego::BtnConfirmarCompra>());
    // The frame of the payment is the last one run here, so callers see the payment done and the
    // draw not yet started. The start, with its Skins record and any mission banner, comes one
    // frame later.
    s.frames(2);
}

// A rewarded video watched to its end through the advert button.
void ver_anuncio(EscenaTienda& s) {
    ASSERT_NE(s.anuncio(), nullptr);
    // The outcome has to be scripted before the tap that starts the show. The four frames
    // afterwards cover the show, the reward and its payment, and also the start of the draw if one
    // was paid.
    s.anuncios().script_show(rt::FakeAdverts::ShowOutcome::Completed, 1);
    s.tocar(*s.anuncio());
    s.frames(4);
}

rt::AsyncEvent evento_de_anuncio(const char* tipo) {
    rt::AsyncEvent e;
    e.kind = rt::AsyncKind::Advert;
    // No request number is set here. Callers chain another set to add one, or leave it out to test
    // a reward without a request.
    return e.set("type", tipo);
}

std::string etiqueta_del_anuncio(EscenaTienda& s) {
    // A frame is run first so that the overlay holds the text of the current state. Callers must
    // count this frame in their timing.
    s.frames(1);
    for (const auto* t : s.graficos().texts_on(rt::RecordingGraphics::Layer::Overlay))
        if (t->text == "Un" || t->text.find('/') != std::string::npos) return t->text;
    return "";
}

TEST(CompraSkin, TheDrawWinsCandidateNMinusOneModLFiveNPlus161FramesAfterItsStart) {
    struct Case {
        int n;
        int libre;  // 0: a new file (24 candidates, skins 2 to 25); else the one locked skin
        int ganadora;
    };
    // With a new file candidate i is skin i + 2 and L is 24: 20 ticks give index 19, skin 21; 30
    // ticks give 29 mod 24 = 5, skin 7. With one locked skin L is 1, the index is 0 whatever N is,
    // and skin 13 wins.
    const Case cases[] = {{20, 0, 21}, {30, 0, 7}, {20, 13, 13}, {30, 13, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " ticks, locked " + std::to_string(c.libre));
        // Both branches are wrapped in std::function because the conditional operator needs a
        // common type, and an empty one means that the file is left new.
        EscenaTienda s({.archivo = c.libre ? std::function<void(DatosGuardados&)>(todas_menos(c.libre))
                                           : std::function<void(DatosGuardados&)>(),
                        .con_anuncios = true});
        const std::vector<int> lista = s.lista();
        ASSERT_EQ(lista.size(), c.libre ? 1u : 24u);
        // The tick count is passed in here, which makes the winner predictable. This path goes
        // round the unlock buttons, so no payment method is recorded and Skins 1 is the only
        // record.
        ASSERT_EQ(s.pagar(c.n, Pago::Anuncios), Resultado::Iniciado);
        EXPECT_TRUE(s.estado().seleccionandoSkin) << "on from the payment itself";
        EXPECT_EQ(s.comprar().skin_ganada(), c.ganadora);
        s.frames(1);  // the start
        EXPECT_EQ(s.registros(), std::vector<std::string>{"Skins 1"});

        // Each tick sounds once; ticks 1 to N - 1 highlight candidate (t - 1) mod L, the last wins.
        std::vector<int> resaltadas;
        int ticks = 0, fin = -1;
        // The bound ends the loop if the draw never does. The longest case takes 5 * 30 + 161 =
        // 311 frames.
        for (int f = 1; f <= 400 && fin < 0; ++f) {
            s.frames(1);
            // A rise in the sound count marks the frame of a tick, and the lit cell is read in
            // that same frame.
            if (s.veces("snd_seleccionando_skin") > ticks) {
                ticks = s.veces("snd_seleccionando_skin");
                if (s.estado().seleccionandoSkin)
                    for (auto* celda : s.celdas())
                        if (celda->seleccionandoSkin) resaltadas.push_back(celda->numero);
            }
            if (!s.estado().seleccionandoSkin) fin = f;
        }
        EXPECT_EQ(fin, 5 * c.n + 161);
        EXPECT_EQ(ticks, c.n);
        // The size is asserted before the loop indexes up to N - 2. With 30 ticks and 24
        // candidates, tick 25 has index 24 mod 24 = 0 and starts again at skin 2.
        ASSERT_EQ(resaltadas.size(), size_t(c.n - 1));
        for (int t = 1; t < c.n; ++t)
            EXPECT_EQ(resaltadas[size_t(t - 1)], lista[size_t((t - 1) % lista.size())]);

        // The win shows what the payment saved.
        EXPECT_EQ(s.mensaje(), std::string(juego::nombre_de_skin(c.ganadora)));
        EXPECT_EQ(s.celda(c.ganadora)->skinDesbloqueada, 1);
        EXPECT_EQ(s.veces("snd_compra_exitosa"), 1);
        EXPECT_GT(s.particulas().count(s.estado().SistemAccionExitosa), 0);
        const std::vector<int> despues = s.lista();
        EXPECT_EQ(despues.size(), lista.size() - 1);
        EXPECT_EQ(std::count(despues.begin(), despues.end(), c.ganadora), 0);
        EXPECT_EQ(s.estado().skinActual, c.ganadora);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::Skin, c.ganadora), 1);
        if (!c.libre) continue;
        // The tab's last skin is won: both unlock buttons now have nothing to offer.
        s.cerrar_mensaje();
        // With the list empty each button must stop before its own next step: no coin dialog opens
        // and no video is shown.
        s.tocar(s.comprar());
        EXPECT_EQ(s.mensaje(), "Sin skins disponibles");
        EXPECT_FALSE(s.engine().exists<juego::BtnConfirmarCompra>());
        s.cerrar_mensaje();
        s.tocar(*s.anuncio());
        EXPECT_EQ(s.mensaje(), "Sin skins disponibles");
        EXPECT_FALSE(s.anuncios().on_screen());
    }
}

TEST(CompraSkin, CoinsPayOnlyFromASavedBalanceThatCoversThePrice) {
    struct Case {
        const char* name;
        std::uint64_t saldo;
        bool premium;
        bool paga;
    };
    // The normal price is 3500 and the premium price 7000. Each balance sits at a price or one
    // coin below it, or covers just the other tab's price.
    const Case cases[] = {
        {"exactly the normal price", 3500, false, true},
        {"one coin short", 3499, false, false},
        {"exactly the premium price", 7000, true, true},
        {"the normal price on the premium tab", 3500, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaTienda s({.archivo = [&](DatosGuardados& d) { d.set_TotalDeMonedas(c.saldo); }});
        if (c.premium) s.tocar(s.pestana_premium());
        s.frames(1);
        // The whole file is copied, so that the refused cases can prove byte for byte that nothing
        // was written.
        const rt::ByteBuffer antes = *s.almacen().file("DoNotErase.bin");
        confirmar(s);
        EXPECT_FALSE(s.engine().exists<juego::BtnConfirmarCompra>());
        EXPECT_FALSE(s.engine().exists<juego::BtnRechazarCompra>());
        if (c.paga) {
            EXPECT_TRUE(s.estado().seleccionandoSkin);
            EXPECT_EQ(s.archivo().leer(&DatosGuardados::TotalDeMonedas), 0u);
            EXPECT_EQ(s.estado().TotalMonedas, 0u);
            // The number tells how the skin was paid for: 1 is coins, 2 is adverts. Skins is not
            // recorded yet, as the draw starts in the next frame.
            EXPECT_EQ(s.registros(), std::vector<std::string>{"MetodoDeCompraDeSkins 1"});
            const int ganada = s.comprar().skin_ganada();
            EXPECT_EQ(s.archivo().leer(&DatosGuardados::Skin, ganada), 1);
            EXPECT_EQ(s.archivo().leer(&DatosGuardados::SkinActual), ganada);
            // Skins from 51 up belong to the premium tab, so the number of the winner shows which
            // list was drawn from.
            EXPECT_EQ(ganada >= 51, c.premium);
        } else {
            EXPECT_FALSE(s.estado().seleccionandoSkin);
            EXPECT_EQ(s.mensaje(), "Sin monedas suficientes");
            EXPECT_EQ(s.veces("snd_compra_rechazada"), 1);
            EXPECT_TRUE(*s.almacen().file("DoNotErase.bin") == antes) << "nothing written";
            EXPECT_TRUE(s.registros().empty());
        }
    }
}

TEST(CompraSkin, TheDeclineButtonClicksAndTakesNothing) {
    EscenaTienda s({.archivo = [](DatosGuardados& d) { d.set_TotalDeMonedas(9000); }});
    const rt::ByteBuffer antes = *s.almacen().file("DoNotErase.bin");
    s.tocar(s.comprar());
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
    // The open dialog holds every guarded tap of the shop: no tab, no cell.
    s.tocar(s.pestana_premium());
    s.tocar(*s.celda(1));
    EXPECT_EQ(s.engine().count<juego::BtnSkinsPremium>(), 0);
    EXPECT_EQ(s.mensaje(), "");
    s.tocar(*s.engine().first<juego::BtnRechazarCompra>());
    EXPECT_TRUE(s.engine().exists<juego::BtnRechazarCompra>()) << "it acts two frames after its tap";
    s.frames(2);
    EXPECT_FALSE(s.engine().exists<juego::BtnRechazarCompra>());
    EXPECT_FALSE(s.engine().exists<juego::BtnConfirmarCompra>());
    EXPECT_EQ(s.veces("snd_boton_seleccion"), 2);
    EXPECT_FALSE(s.estado().seleccionandoSkin);
    EXPECT_TRUE(*s.almacen().file("DoNotErase.bin") == antes);
    EXPECT_EQ(s.estado().TotalMonedas, 9000u);
}

TEST(CompraSkin, PremiumAdvertsCountToTwoAcrossLeavingTheShopAndRestartingTheGame) {
    // The storage is declared outside both scenes, so the file outlives the first one. Ending the
    // inner block destroys that scene, and the second one starts with no state other than the
    // file.
    rt::MemoryStorage almacen;
    {
        EscenaTienda s({.archivo = [](DatosGuardados& d) { d.set_MisionActual(0, 6); },
                        .con_anuncios = true,
                        .almacen = &almacen});
        s.frames(2);  // the video the shop asked for loads; the advert button comes
        s.tocar(s.pestana_premium());
        EXPECT_EQ(etiqueta_del_anuncio(s), "0/2");
        ver_anuncio(s);
        EXPECT_EQ(etiqueta_del_anuncio(s), "1/2");
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::AnunciosVistosParaObtenerSkins), 1);
        EXPECT_FALSE(s.estado().seleccionandoSkin);
        // The first advert is recorded as a payment method only; Anuncios and Skins wait for the
        // advert that completes the price.
        EXPECT_EQ(s.registros(), std::vector<std::string>{"MetodoDeCompraDeSkins 2"});
        // Out of the shop and back: the count comes from the file.
        s.salir();
        s.entrar();
        s.frames(2);
        s.tocar(s.pestana_premium());
        s.frames(1);
        EXPECT_EQ(etiqueta_del_anuncio(s), "1/2");
    }
    // The game started again on the same file.
    EscenaTienda s({.con_anuncios = true, .almacen = &almacen});
    s.frames(2);
    EXPECT_EQ(etiqueta_del_anuncio(s), "Un") << "the normal tab asks one advert";
    s.tocar(s.pestana_premium());
    s.frames(1);
    EXPECT_EQ(etiqueta_del_anuncio(s), "1/2");
    ver_anuncio(s);
    EXPECT_TRUE(s.estado().seleccionandoSkin);
    EXPECT_GE(s.comprar().skin_ganada(), 51);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::AnunciosVistosParaObtenerSkins), 0);
    EXPECT_EQ(etiqueta_del_anuncio(s), "0/2");
    EXPECT_EQ(s.registros(), (std::vector<std::string>{"Anuncios 2", "MetodoDeCompraDeSkins 2", "Skins 2"}));
    // Both rewards counted for the advert mission.
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::ProgresoDeMision, 6), 2);
}

TEST(CompraSkin, TheFirstPremiumAdvertRecordsItsPaymentBeforeTheSecondStartsTheDraw) {
    EscenaTienda s({.con_anuncios = true});
    s.frames(2);
    s.tocar(s.pestana_premium());
    s.frames(1);
    ver_anuncio(s);
    ver_anuncio(s);
    // Both adverts run in one session here, so the whole order is visible: one record for the
    // first, three for the second.
    EXPECT_EQ(s.registros(), (std::vector<std::string>{"MetodoDeCompraDeSkins 2", "Anuncios 2",
                                                       "MetodoDeCompraDeSkins 2", "Skins 2"}));
}

TEST(CompraSkin, EachPremiumAdvertReachesTheFileInOneSaveWithTheMissionsAdvertCount) {
    // A row counts the adverts watched (kind 6), so each advert changes the missions too.
    EscenaTienda s({.archivo = [](DatosGuardados& d) { d.set_MisionActual(0, 6); }, .con_anuncios = true});
    s.frames(2);
    s.tocar(s.pestana_premium());
    s.frames(1);
    for (const char* cual : {"the count of one", "the unlock"}) {
        SCOPED_TRACE(cual);
        // A new counter in each pass keeps the saves of the two adverts apart. Saving the shop's
        // change and the mission's count separately would give 2.
        prueba::GuardadosContados contados(s.engine());
        ver_anuncio(s);
        EXPECT_EQ(contados.guardados(), 1);
    }
    EXPECT_TRUE(s.estado().seleccionandoSkin);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::ProgresoDeMision, 6), 2);
}

TEST(CompraSkin, ANormalTabAdvertDrawsAtOnceAndLeavesTheSavedPremiumCount) {
    struct Case {
        int guardado;          // the premium count in the file
        const char* etiqueta;  // shown on the premium tab
    };
    // A count above 1 is one advert short, as 1 is.
    const Case cases[] = {{1, "1/2"}, {7, "1/2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guardado);
        EscenaTienda s({.archivo =
                            [&](DatosGuardados& d) {
                                d.set_AnunciosVistosParaObtenerSkins(static_cast<std::uint8_t>(c.guardado));
                            },
                        .con_anuncios = true});
        s.frames(2);
        ver_anuncio(s);
        EXPECT_TRUE(s.estado().seleccionandoSkin);
        EXPECT_LE(s.comprar().skin_ganada(), 25);
        // A stored 7 is treated as 1 when it is shown and when the next advert is added, but the
        // normal tab does not rewrite it: the file still holds 7 until a premium advert completes
        // and sets 0.
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::AnunciosVistosParaObtenerSkins), c.guardado);
        EXPECT_EQ(s.registros(),
                  (std::vector<std::string>{"Anuncios 1", "MetodoDeCompraDeSkins 2", "Skins 1"}));
        // A tab tap is refused while a draw runs, so the draw is run to its end first.
        ASSERT_GT(s.hasta_el_fin(), 0);
        s.cerrar_mensaje();
        s.tocar(s.pestana_premium());
        EXPECT_EQ(etiqueta_del_anuncio(s), c.etiqueta);
        ver_anuncio(s);
        EXPECT_TRUE(s.estado().seleccionandoSkin) << "the next premium advert completes";
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::AnunciosVistosParaObtenerSkins), 0);
    }
}

TEST(CompraSkin, TheAdvertButtonPaysOnlyForItsOwnAdvert) {
    EscenaTienda s({.con_anuncios = true});
    s.frames(2);
    ASSERT_NE(s.anuncio(), nullptr);
    EXPECT_EQ(s.comprar().x, 96) << "beside the advert button";
    EXPECT_EQ(s.anuncio()->x, 176);
    EXPECT_EQ(s.anuncio()->y, 296);
    // Another screen's advert, and a reward without a request: nothing.
    const auto& llamadas_antes = s.anuncios().calls();
    // The number of calls is the base line for the checks below: a foreign event must add none,
    // and the button's own advert must add two.
    const size_t n = llamadas_antes.size();
    s.engine().post_async(evento_de_anuncio("reward_earned").set("request", 999));
    s.engine().post_async(evento_de_anuncio("reward_earned"));
    s.frames(2);
    EXPECT_FALSE(s.estado().seleccionandoSkin);
    EXPECT_TRUE(s.registros().empty());
    EXPECT_EQ(s.anuncios().calls().size(), n);
    // Another screen's dismissal is that screen's to answer.
    s.engine().post_async(evento_de_anuncio("rewarded_dismissed").set("request", 999));
    s.frames(1);
    EXPECT_EQ(s.anuncios().calls().size(), n);
    // Its own advert, closed early: no reward, nothing paid, the next video asked for.
    s.anuncios().script_show(rt::FakeAdverts::ShowOutcome::DismissedEarly, 1);
    s.tocar(*s.anuncio());
    s.frames(4);
    EXPECT_FALSE(s.estado().seleccionandoSkin);
    EXPECT_TRUE(s.registros().empty());
    ASSERT_EQ(s.anuncios().calls().size(), n + 2);
    EXPECT_EQ(s.anuncios().calls()[n].rfind("show_rewarded", 0), 0u);
    EXPECT_EQ(s.anuncios().calls()[n + 1].rfind("load_rewarded", 0), 0u);
}

TEST(CompraSkin, TheShopAsksForAVideoAtEntryAndToastsWhenNoneIsLoaded) {
    EscenaTienda s;  // every load fails
    auto cargas = [&] {
        int n = 0;
        for (const auto& c : s.anuncios().calls()) n += c.rfind("load_rewarded", 0) == 0;
        return n;
    };
    s.frames(10);  // the boot's advert control has loaded what it loads
    // The count is taken after the boot's loads, so what follows is the shop's alone: leaving adds
    // none, entering adds one.
    const int antes = cargas();
    s.salir();
    EXPECT_EQ(cargas(), antes);
    s.entrar();
    EXPECT_EQ(cargas(), antes + 1);
    s.frames(3);
    EXPECT_EQ(s.anuncio(), nullptr);
    EXPECT_EQ(s.comprar().x, 140) << "alone, centred";
    // A button made while a video was loaded stays when the slot empties; its tap then toasts.
    EscenaTienda t({.con_anuncios = true});
    t.frames(2);
    ASSERT_NE(t.anuncio(), nullptr);
    // The failing load is scripted before the show. Showing a video empties the slot, and any load
    // asked for after that must fail for the slot to stay empty.
    t.anuncios().script_load(rt::AdvertFormat::Rewarded, false);
    t.anuncios().show_rewarded();  // another screen's video, still on screen
    t.frames(2);
    ASSERT_FALSE(t.anuncios().rewarded_loaded());
    t.tocar(*t.anuncio());
    ASSERT_FALSE(t.sistema().toasts().empty());
    EXPECT_EQ(t.sistema().toasts().back(), "No se ha cargado el anuncio, vuelve a intentarlo por favor.");
    EXPECT_EQ(t.anuncios().calls().back().rfind("load_rewarded", 0), 0u);
    EXPECT_FALSE(t.estado().seleccionandoSkin);
}

TEST(CompraSkin, TheDrawCompletesTheSkinMissionOfItsTabOnceWithTheBanner) {
    struct Case {
        const char* name;
        bool premium;
        int fila_tipo;  // the kind in row 1
        int cumplida_antes;
        int tipo;  // the kind whose flag is checked
        int cumplida_despues;
        bool banner;
    };
    // Kind 8 goes with a draw on the normal tab and kind 9 with one on the premium tab. The
    // mission completes just when its kind is in a row and still open, and the banner goes with
    // that change of the flag from 0 to 1: a flag that was already 1 stays and shows none.
    const Case cases[] = {
        {"kind 8 open on the normal tab", false, 8, 0, 8, 1, true},
        {"kind 8 already completed", false, 8, 1, 8, 1, false},
        {"kind 9 open, a normal draw", false, 9, 0, 9, 0, false},
        {"kind 9 open on the premium tab", true, 9, 0, 9, 1, true},
        {"kind 8 in no row", false, 6, 0, 8, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaTienda s({.archivo = [&](DatosGuardados& d) {
            d.set_MisionActual(1, static_cast<std::uint8_t>(c.fila_tipo));
            d.set_MisionCumplida(c.tipo, static_cast<std::uint8_t>(c.cumplida_antes));
            // 10000 covers either price, so money decides nothing in these cases.
            d.set_TotalDeMonedas(10000);
        }});
        if (c.premium) s.tocar(s.pestana_premium());
        s.frames(1);
        const int guardados = s.almacen().saves();
        confirmar(s);
        ASSERT_TRUE(s.estado().seleccionandoSkin);
        EXPECT_EQ(s.almacen().saves(), guardados + 1) << "payment, prize and mission in one save";
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::MisionCumplida, c.tipo), c.cumplida_despues);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::ProgresoDeMision, c.tipo), 0);
        s.frames(1);  // the start opens the banner
        EXPECT_EQ(s.engine().exists<juego::MensajeGui>(), c.banner);
    }
}

// ---- faults ----

TEST(CompraSkin, ATabTapInTheFrameOfThePaymentIsRefused) {
    EscenaTienda s({.archivo = [](DatosGuardados& d) { d.set_TotalDeMonedas(3500); }});
    s.tocar(s.comprar());
    auto& si = *s.engine().first<juego::BtnConfirmarCompra>();
    s.tocar(si);  // pays in the alarms of the second frame from here
    // Input is driven by hand because the helper would run frames of its own. The press goes in
    // before the first frame and the release before the second, so the tap completes in the very
    // frame whose alarms pay. A button's position times 5 gives the touch coordinates.
    rt::Input& in = s.engine().input();
    in.touch_down(s.pestana_premium().x * 5, s.pestana_premium().y * 5);
    s.frames(1);
    in.touch_up(s.pestana_premium().x * 5, s.pestana_premium().y * 5);
    s.frames(1);  // the payment, then this tap
    ASSERT_TRUE(s.estado().seleccionandoSkin);
    EXPECT_EQ(s.engine().count<juego::BtnSkinsPremium>(), 0);
    EXPECT_EQ(s.pestana_premium().depth(), 0);
    EXPECT_EQ(s.lista().size(), 24u);
    const int ganada = s.comprar().skin_ganada();
    ASSERT_GT(s.hasta_el_fin(), 0);
    EXPECT_LE(ganada, 25);
    EXPECT_EQ(s.mensaje(), std::string(juego::nombre_de_skin(ganada)));
}

TEST(CompraSkin, AnEmptyListAtThePaymentTakesNothing) {
    struct Case {
        const char* name;
        bool anuncio;
    };
    for (const Case& c : {Case{"coins", false}, Case{"the second premium advert", true}}) {
        SCOPED_TRACE(c.name);
        EscenaTienda s({.archivo =
                            [](DatosGuardados& d) {
                                d.set_TotalDeMonedas(5000);
                                // One premium advert is already counted, so the next would
                                // complete the price and start a draw.
                                d.set_AnunciosVistosParaObtenerSkins(1);
                            },
                        .con_anuncios = true});
        s.frames(2);
        const rt::ByteBuffer antes = *s.almacen().file("DoNotErase.bin");
        if (c.anuncio) {
            s.tocar(s.pestana_premium());
            s.frames(1);
            s.anuncios().script_show(rt::FakeAdverts::ShowOutcome::Completed, 1);
            s.tocar(*s.anuncio());
            // The list is emptied between the tap and the reward, since a tap on an empty list is
            // refused before any video is shown.
            s.estado().skinsDisponibles.clear();  // whatever emptied it, the reward finds it empty
            s.frames(4);
        } else {
            s.tocar(s.comprar());
            // It is emptied after the dialog has opened, because an empty list would keep the
            // dialog from opening and the payment would not be reached.
            s.estado().skinsDisponibles.clear();
            s.tocar(*s.engine().first<juego::BtnConfirmarCompra>());
            s.frames(2);
        }
        EXPECT_FALSE(s.estado().seleccionandoSkin);
        EXPECT_EQ(s.mensaje(), "Sin skins disponibles");
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::TotalDeMonedas), 5000u);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::AnunciosVistosParaObtenerSkins), 1);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::SkinActual), 1);
        EXPECT_EQ(s.estado().TotalMonedas, 5000u);
        s.frames(300);
        EXPECT_EQ(s.veces("snd_seleccionando_skin"), 0) << "no tick ever runs";
        if (!c.anuncio) {
            EXPECT_TRUE(*s.almacen().file("DoNotErase.bin") == antes);
        }
    }
}

TEST(CompraSkin, AnInterruptedSaveAtThePaymentPaysNothingAndWinsNothing) {
    EscenaTienda s({.archivo = [](DatosGuardados& d) {
        d.set_TotalDeMonedas(3500);
        // A kind 8 row makes the interrupted save carry the mission too, next to the coins and the
        // skin.
        d.set_MisionActual(0, 8);
    }});
    const rt::ByteBuffer antes = *s.almacen().file("DoNotErase.bin");
    // One save is interrupted, so the second try at the end of the test reaches the file.
    s.almacen().interrupt_next_save();
    confirmar(s);
    EXPECT_TRUE(*s.almacen().file("DoNotErase.bin") == antes);
    EXPECT_FALSE(s.estado().seleccionandoSkin);
    // The state in memory must match the file after a failed save. If the coins or the worn skin
    // had changed here, the screen would show a purchase that the file does not hold.
    EXPECT_EQ(s.estado().TotalMonedas, 3500u);
    EXPECT_EQ(s.estado().skinActual, 1);
    EXPECT_FALSE(s.engine().exists<juego::BtnConfirmarCompra>());
    EXPECT_EQ(s.veces("snd_compra_rechazada"), 1);
    EXPECT_TRUE(s.registros().empty());
    s.frames(300);
    EXPECT_EQ(s.veces("snd_seleccionando_skin"), 0);
    EXPECT_EQ(s.lista().size(), 24u);
    // The next try, with the file saving again, pays and wins.
    confirmar(s);
    EXPECT_TRUE(s.estado().seleccionandoSkin);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::TotalDeMonedas), 0u);
}

TEST(CompraSkin, TheFileReadMidDrawHoldsThePaymentAndTheSkin) {
    EscenaTienda s({.archivo = [](DatosGuardados& d) {
        d.set_TotalDeMonedas(4000);
        d.set_MisionActual(2, 8);
    }});
    confirmar(s);
    const int ganada = s.comprar().skin_ganada();
    ASSERT_GE(ganada, 2);
    // A draw lasts 5N + 161 frames, so at 100 frames it is still running whatever N was chosen.
    s.frames(100);
    ASSERT_TRUE(s.estado().seleccionandoSkin);
    EXPECT_EQ(s.celda(ganada)->skinDesbloqueada, 0) << "the lock comes off at the win";
    // What a kill now would leave: everything paid for is on disk.
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::TotalDeMonedas), 500u);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::Skin, ganada), 1);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::SkinActual), ganada);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::MisionCumplida, 8), 1);
    EXPECT_EQ(s.estado().TotalMonedas, 500u);
    EXPECT_EQ(s.estado().skinActual, ganada);
}

TEST(CompraSkin, LeavingTheRoomMidDrawFreesEveryGuardedTapAndTheNextRunWearsTheWonSkin) {
    struct Case {
        const char* name;
        bool destruir;  // the unlock button destroyed instead of the room left
    };
    for (const Case& c : {Case{"room change", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        EscenaTienda s({.con_anuncios = true});
        s.frames(2);
        ver_anuncio(s);
        const int ganada = s.comprar().skin_ganada();
        ASSERT_GT(ganada, 1);
        s.frames(50);
        ASSERT_TRUE(s.estado().seleccionandoSkin);
        if (c.destruir) {
            // No frame is run before the check: the flag has to fall as the button is destroyed,
            // because no later step of that button could clear it.
            s.comprar().destroy();
            EXPECT_FALSE(s.estado().seleccionandoSkin);
            continue;
        }
        // The room changes in the frame that follows. The draw is cut short, but the skin was
        // saved with the payment, so the run below starts with the sprites of its number.
        s.engine().room_goto("rm_nivel_1");
        s.frames(1);
        EXPECT_FALSE(s.estado().seleccionandoSkin);
        auto* p = s.engine().first<juego::Personaje>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->spr_caminando, s.engine().assets().sprite("spr_caminando_" + std::to_string(ganada)));
        EXPECT_EQ(p->spr_saltando, s.engine().assets().sprite("spr_saltando_" + std::to_string(ganada)));
        // Back in the shop the skin is owned and the press looks answer again.
        s.entrar();
        EXPECT_EQ(s.celda(ganada)->skinDesbloqueada, 1);
        // A press, not a full tap: image_index 1 is the button's pressed look, which a flag left
        // on would hold back.
        s.engine().input().touch_down(s.comprar().x * 5, s.comprar().y * 5);
        s.frames(1);
        EXPECT_EQ(s.comprar().image_index, 1);
        s.engine().input().touch_up(s.comprar().x * 5, s.comprar().y * 5);
        s.frames(1);
    }
}

TEST(CompraSkin, SkinBytesOtherThanOneAreLockedAndWinnable) {
    for (int byte : {2, 255}) {
        SCOPED_TRACE(byte);
        EscenaTienda s({.archivo = [&](DatosGuardados& d) {
            // todas_menos(9) builds a function that is called at once on d. It leaves skin 9
            // alone, and the next line gives it the byte under test.
            todas_menos(9)(d);
            d.set_Skin(9, static_cast<std::uint8_t>(byte));
            d.set_TotalDeMonedas(3500);
        }});
        // Ownership is a comparison with 1, not with zero: 2 and 255 count as locked, and the
        // payment replaces them with 1.
        EXPECT_EQ(s.lista(), std::vector<int>{9});
        confirmar(s);
        EXPECT_EQ(s.comprar().skin_ganada(), 9);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::Skin, 9), 1);
        ASSERT_GT(s.hasta_el_fin(), 0);
        EXPECT_EQ(s.celda(9)->skinDesbloqueada, 1);
    }
}

TEST(CompraSkin, TheUnlockButtonShowsThePriceOfTheShownTabAtOnce) {
    EscenaTienda s;
    // A comma marks the price among the overlay's texts. The lambda runs a frame of its own, which
    // is why the checks after the tab taps read the texts directly.
    auto precio = [&] {
        s.frames(1);
        for (const auto* t : s.graficos().texts_on(rt::RecordingGraphics::Layer::Overlay))
            if (t->text.find(',') != std::string::npos) return t->text;
        return std::string();
    };
    EXPECT_EQ(precio(), "3,500");
    s.tocar(s.pestana_premium());
    // The tab's frame already drew the new price.
    bool visto = false;
    for (const auto* t : s.graficos().texts_on(rt::RecordingGraphics::Layer::Overlay))
        visto |= t->text == "7,000";
    EXPECT_TRUE(visto);
    s.tocar(s.pestana_normal());
    // Reset, so that the price seen on the other tab cannot pass this check.
    visto = false;
    for (const auto* t : s.graficos().texts_on(rt::RecordingGraphics::Layer::Overlay))
        visto |= t->text == "3,500";
    EXPECT_TRUE(visto);
}

}  // namespace
