// The daily wheel with its spin and close buttons: the claim of every spin and each way it can come
// back, the prize step (coins, message, notification, mission kind 7), the extra spins paid by the
// button's own rewarded videos, and when "Cerrar" takes a tap.
#include "rewards/ruleta_diaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/mensajes.h"
#include "escena_regalo.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "rewards/recompensa_diaria.h"
#include "runtime/engine.h"
#include "support/guardados_contados.h"

namespace {

using juego::DatosGuardados;
using prueba::EscenaRegalo;

constexpr const char* kReclamo = "NuevoTiempoRecompensa.php";
constexpr const char* kSinFicha = "Aún no han pasado 24 horas despúes de tu última ficha.";

std::vector<std::int64_t> anuncios_registrados(EscenaRegalo& s) {
    // Reads the ids from the RegistrarEnBd instances still alive in the engine, so a record that
    // has already gone is not listed; rows for other tables are left out.
    std::vector<std::int64_t> codigos;
    s.engine().for_each<juego::RegistrarEnBd>([&](juego::RegistrarEnBd& r) {
        if (r._Tabla == "Anuncios") codigos.push_back(r._ID);
    });
    return codigos;
}

TEST(RuletaDiaria, LaRuletaUsaLaMaquinaConSusPremiosYSuTitulo) {
    EscenaRegalo s;
    s.abrir_ruleta();
    const juego::Ruleta* r = s.ruleta();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->min_value, 12);
    EXPECT_EQ(r->max_value, 15);
    // From angle 0 the four possible impulses, 12 to 15, end in sectors 5, 7, 1 and 3 on the base
    // machine, which here pay 3500, 350, 700 and 700.
    const std::array<std::int64_t, 8> premios{700, 700, 1400, 700, 1400, 3500, 700, 350};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r->value[i][0], premios[i]) << i;
    s.frames(1);
    EXPECT_TRUE(s.dibujado("Recompensas diaria"));
    EXPECT_TRUE(s.dibujado("Giros 0/3"));
    EXPECT_TRUE(s.dibujado("Girar"));
    EXPECT_EQ(s.cerrar(), nullptr) << "no way out offered before the first claim";
}

// What a reply does to the spin: Gira uses it and turns the wheel, Rechazado takes it away,
// SinRespuesta keeps it for another try.
enum class Resultado { Gira, Rechazado, SinRespuesta };

TEST(RuletaDiaria, CadaGiroSeReclamaYCualquierRespuestaDejaSalir) {
    struct Caso {
        const char* nombre;
        std::string texto;
        int status;
        Resultado resultado;
    };
    // A text of 1 grants the spin. Error, IOException, an empty text or a failed status mean that
    // no verdict came; other texts, such as 0, are a refusal. The difference matters because a
    // refusal uses up the spin and shows a notice, while a missing verdict does neither.
    const Caso casos[] = {
        {"granted", "1", 0, Resultado::Gira},
        {"refused", "0", 0, Resultado::Rechazado},
        {"refused with another text", "Ya reclamado", 0, Resultado::Rechazado},
        {"Error", "Error", 0, Resultado::SinRespuesta},
        {"empty", "", 0, Resultado::SinRespuesta},
        {"IOException", "IOException", 0, Resultado::SinRespuesta},
        {"a failed request", "", -1, Resultado::SinRespuesta},
    };
    // Seven replies for the first spin and for one earned by a video, fourteen scenes in all. An
    // extra spin starts with Cerrar already on screen but dimmed; at the first spin it does not
    // exist yet.
    for (bool extra : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (extra ? ", an extra spin" : ", the first spin"));
            EscenaRegalo s;
            s.abrir_ruleta();
            if (extra) {
                ASSERT_TRUE(s.girar_con_premio());
                s.cerrar_mensaje();
                ASSERT_TRUE(s.ganar_giro_extra());
                ASSERT_EQ(s.cerrar()->image_alpha, 0.5) << "a pending spin dims Cerrar";
            }
            // Measured after the set-up, so the checks below work as differences whether or not a
            // first spin was already paid.
            const std::uint64_t monedas = s.monedas();
            const int giros = s.ruleta()->girosRuleta;
            const int reclamos = s.envios(kReclamo);

            // The claim goes out and the connecting overlay shows while it waits.
            s.tocar(s.girar());
            ASSERT_EQ(s.envios(kReclamo), reclamos + 1);
            EXPECT_TRUE(s.envio(kReclamo)->body.ends_with("&ID=4242"));
            EXPECT_TRUE(s.girar()->ConectandoAlServidor);
            EXPECT_TRUE(s.dibujado("Conectando a\nel servidor..."));
            EXPECT_EQ(s.girar()->image_alpha, 0.5);
            s.tocar(s.girar());
            EXPECT_EQ(s.envios(kReclamo), reclamos + 1) << "a dimmed button posts nothing";

            s.responder(kReclamo, c.texto, c.status);
            s.frames(1);
            EXPECT_FALSE(s.girar()->ConectandoAlServidor);
            EXPECT_FALSE(s.dibujado("Conectando a\nel servidor..."));
            switch (c.resultado) {
                case Resultado::Gira:
                    EXPECT_EQ(s.ruleta()->girosRuleta, giros + 1);
                    EXPECT_GT(s.ruleta()->rotate_spd, 0);
                    EXPECT_EQ(s.girar()->NumeroDeMonedas, 0);
                    EXPECT_EQ(s.girar()->image_alpha, 0.5);
                    // The countdown restarts on the grant, while the wheel is still turning and no
                    // prize has been paid.
                    EXPECT_EQ(s.boton()->segundos, 86399) << "restarted at 86,400, then one tick";
                    EXPECT_EQ(juego::texto_de_cuenta(s.boton()->horas, s.boton()->minutos, s.boton()->segun2),
                              "23:59:59");
                    if (extra)
                        EXPECT_EQ(s.cerrar()->image_alpha, 0.5);
                    else
                        EXPECT_EQ(s.cerrar(), nullptr);
                    ASSERT_TRUE(s.hasta([&] { return s.mensaje() != nullptr; }));
                    EXPECT_GT(s.monedas(), monedas);
                    EXPECT_EQ(s.cerrar()->image_alpha, 1) << "the prize enables Cerrar";
                    break;
                case Resultado::Rechazado:
                case Resultado::SinRespuesta: {
                    const bool rechazado = c.resultado == Resultado::Rechazado;
                    EXPECT_EQ(s.ultimo_aviso(), rechazado ? kSinFicha : "");
                    // A refusal leaves NumeroDeMonedas at 0 and the button dimmed; without a
                    // verdict the spin is still there and the button stays lit. In both, the
                    // button stands aside to make room for Cerrar, which a failed claim brings up
                    // if it is not there yet.
                    EXPECT_EQ(s.girar()->image_alpha, rechazado ? 0.5 : 1);
                    EXPECT_EQ(s.girar()->NumeroDeMonedas, rechazado ? 0 : 1);
                    EXPECT_EQ(s.girar()->x, 67);
                    ASSERT_NE(s.cerrar(), nullptr);
                    EXPECT_EQ(s.cerrar()->image_alpha, 1);
                    EXPECT_EQ(s.cerrar()->x, 150);
                    EXPECT_EQ(s.cerrar()->y, 280);
                    EXPECT_EQ(s.cerrar()->depth(), -2);
                    s.frames(400);
                    EXPECT_EQ(s.ruleta()->girosRuleta, giros) << "no spin";
                    EXPECT_EQ(s.monedas(), monedas);
                    // On the first spin the gift is still due, since no claim was granted. On an
                    // extra one the first claim has already started the countdown, so it must not
                    // read as due.
                    EXPECT_EQ(s.boton()->regalo_listo(), !extra) << "the gift's countdown is untouched";
                    if (rechazado) {
                        s.tocar(s.girar());
                        EXPECT_EQ(s.envios(kReclamo), reclamos + 1) << "the refused spin is gone";
                    } else {
                        // The spin was kept: a retry is a new claim, and its grant spins.
                        EXPECT_TRUE(s.dibujado("Girar"));
                        // A kept spin does not go through on its own: the tap posts a second
                        // claim, hence reclamos + 2 below.
                        s.tocar(s.girar());
                        EXPECT_EQ(s.cerrar()->image_alpha, 0.5) << "no way out while the retry is out";
                        s.responder(kReclamo, "1");
                        ASSERT_TRUE(s.hasta([&] { return s.mensaje() != nullptr; }));
                        EXPECT_EQ(s.envios(kReclamo), reclamos + 2);
                        EXPECT_EQ(s.ruleta()->girosRuleta, giros + 1);
                        s.cerrar_mensaje();
                    }
                    // Either way the wheel can be left.
                    s.tocar(s.cerrar());
                    EXPECT_EQ(s.ruleta(), nullptr);
                    EXPECT_EQ(s.girar(), nullptr);
                    EXPECT_EQ(s.cerrar(), nullptr);
                    break;
                }
            }
        }
    }
}

TEST(RuletaDiaria, UnaRespuestaAjenaNoCambiaElReclamo) {
    EscenaRegalo s;
    s.abrir_ruleta();
    s.tocar(s.girar());
    // Replies are matched by request id. The text is 1, which would grant the spin if accepted, so
    // the wheel staying still shows that the id was looked at.
    const std::int64_t propio = s.envio(kReclamo)->id;
    s.http().reply(propio + 100, 0, "1");  // another poster's reply
    s.frames(3);
    EXPECT_TRUE(s.girar()->ConectandoAlServidor);
    EXPECT_EQ(s.ruleta()->girosRuleta, 0);
}

// The wheel stopped at `angulo`: its prize step runs in the next frame.
void premio_en(EscenaRegalo& s, double angulo) {
    // Skips the claim and the random impulse: alarm 1 at 1 runs the result step on the next frame,
    // so a test chooses the sector by the angle alone.
    s.ruleta()->image_angle = angulo;
    s.ruleta()->alarm[1] = 1;
    s.frames(1);
}

TEST(RuletaDiaria, ElPremioPagaMonedasConSuMensajeYAvisaEnVeinticuatroHoras) {
    struct Caso {
        double angulo;
        std::uint64_t monedas;
        const char* mensaje;
    };
    // Angle 20 lies in sector 0 (0 to 45), 100 in sector 2 (91 to 135), 250 in sector 5 (226 to
    // 270) and 340 in sector 7 (316 to 360); the amounts are those sectors' entries in the wheel's
    // prize list.
    const Caso casos[] = {{20, 700, "Ganaste 700"},
                          {100, 1400, "Ganaste 1400"},
                          {250, 3500, "Ganaste 3500"},
                          {340, 350, "Ganaste 350"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        EscenaRegalo s;
        s.abrir_ruleta();
        // A fixed clock makes the due time exact: 1000 + 86400 = 87400.
        s.push().set_now(1000);
        const std::uint64_t antes = s.monedas();
        premio_en(s, c.angulo);
        EXPECT_EQ(s.monedas(), antes + c.monedas);
        EXPECT_EQ(s.estado().TotalMonedas, antes + c.monedas);
        ASSERT_NE(s.mensaje(), nullptr);
        EXPECT_EQ(s.mensaje()->_texto, c.mensaje);
        ASSERT_EQ(s.push().pending().count("play_again"), 1u);
        const auto& aviso = s.push().pending().at("play_again");
        EXPECT_EQ(aviso.due, 1000 + 86400);
        EXPECT_EQ(aviso.notification.delay_seconds, 86400);
        EXPECT_EQ(aviso.notification.title, "Ruleta lista");
        EXPECT_EQ(aviso.notification.text, "¡Vuelve a girar la ruleta pare recibir premios!");
        EXPECT_EQ(aviso.notification.data, "{}");
        // The spin button moves aside, the close button stands beside it.
        EXPECT_EQ(s.girar()->x, 67);
        EXPECT_EQ(s.girar()->y, 280);
        ASSERT_EQ(s.engine().count<juego::BtnCerrarRuleta>(), 1);
    }
}

TEST(RuletaDiaria, CadaPremioVuelveAProgramarElMismoAviso) {
    EscenaRegalo s;
    s.abrir_ruleta();
    s.push().set_now(1000);
    premio_en(s, 20);
    s.cerrar_mensaje();
    s.push().set_now(5000);
    premio_en(s, 250);
    const auto& llamadas = s.push().calls();
    EXPECT_EQ(std::count(llamadas.begin(), llamadas.end(), "schedule play_again 86400"), 2);
    // Both prizes schedule under the key play_again, so the second replaces the first instead of
    // adding to it: one entry is left, due at 5000 + 86400 = 91400.
    ASSERT_EQ(s.push().pending().size(), 1u);
    EXPECT_EQ(s.push().pending().at("play_again").due, 5000 + 86400);
    EXPECT_EQ(s.engine().count<juego::BtnCerrarRuleta>(), 1) << "a later prize only enables it";
}

TEST(RuletaDiaria, ElPremioCuentaParaLaMisionSieteSinBanner) {
    struct Caso {
        const char* nombre;
        int progreso, cumplida, premios;
        int progreso_final, cumplida_final;
    };
    // The target is 4, from difficulty 1. Progress stops there: in the last case a prize at 4 of 4
    // does not make 5, yet it sets the completed flag again from 0.
    const Caso casos[] = {
        {"three prizes of four", 0, 0, 3, 3, 0},
        {"the fourth completes it", 0, 0, 4, 4, 1},
        {"at its target it stays there, completed again", 4, 0, 1, 4, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaRegalo s;
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_MisionActual(2, 7);
            d.set_DificultasDeMision(7, 1);  // target 3 + 1
            d.set_ProgresoDeMision(7, static_cast<std::uint8_t>(c.progreso));
            d.set_MisionCumplida(7, static_cast<std::uint8_t>(c.cumplida));
        });
        s.abrir_ruleta();
        for (int i = 0; i < c.premios; ++i) {
            // A new counter for each prize, so the check is one save per prize and leaves out the
            // saves made while setting up.
            prueba::GuardadosContados contados(s.engine());
            premio_en(s, 20);
            EXPECT_EQ(contados.guardados(), 1) << "the coins and the mission's count in one save";
            s.cerrar_mensaje();
        }
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::ProgresoDeMision, 7), c.progreso_final);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::MisionCumplida, 7), c.cumplida_final);
        EXPECT_FALSE(s.engine().exists<juego::MensajeGui>()) << "no banner";
    }
}

TEST(RuletaDiaria, DosGirosExtraPorSusPropiosAnuncios) {
    EscenaRegalo s;
    // Kind 6 counts watched videos; having it as a current mission lets the loop below see each
    // video counted once.
    s.archivo().modificar([](DatosGuardados& d) { d.set_MisionActual(0, 6); });
    s.abrir_ruleta();
    ASSERT_TRUE(s.girar_con_premio());
    s.cerrar_mensaje();
    // The button lights up for an extra spin once a rewarded video is loaded, and the further
    // frame lets it notice that.
    ASSERT_TRUE(s.hasta([&] { return s.anuncios().rewarded_loaded(); }));
    s.frames(1);
    EXPECT_EQ(s.girar()->image_alpha, 1);
    EXPECT_TRUE(s.dibujado("Giro") && s.dibujado("extra"));

    // The same n shows in four places: anuncio_ruleta, the progress of kind 6, the Anuncios record
    // (7 + n) and girosRuleta, which is n + 1 because of the first spin. Two extra spins are the
    // limit.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(s.ganar_giro_extra());
        EXPECT_EQ(s.estado().anuncio_ruleta, n);
        EXPECT_EQ(s.girar()->image_alpha, 1);
        EXPECT_EQ(s.cerrar()->image_alpha, 0.5);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::ProgresoDeMision, 6), n) << "counted for kind 6";
        EXPECT_EQ(anuncios_registrados(s).back(), 7 + n) << "Anuncios 8, then 9";
        ASSERT_TRUE(s.girar_con_premio()) << "the extra spin is claimed like the first";
        EXPECT_EQ(s.ruleta()->girosRuleta, n + 1);
        s.cerrar_mensaje();
    }
    // After the second extra spin the button stays dimmed and takes no tap.
    s.frames(5);
    EXPECT_EQ(s.girar()->image_alpha, 0.5);
    const size_t llamadas = s.anuncios().calls().size();
    const int reclamos = s.envios(kReclamo);
    s.tocar(s.girar());
    EXPECT_EQ(s.anuncios().calls().size(), llamadas);
    EXPECT_EQ(s.envios(kReclamo), reclamos);
    EXPECT_EQ(s.cerrar()->image_alpha, 1);
}

TEST(RuletaDiaria, UnAnuncioAjenoNoPagaGiro) {
    EscenaRegalo s;
    s.abrir_ruleta();
    ASSERT_TRUE(s.girar_con_premio());
    s.cerrar_mensaje();
    ASSERT_TRUE(s.hasta([&] { return s.anuncios().rewarded_loaded(); }));
    // Another screen shows the slot's video and the reward comes while the wheel is open.
    s.anuncios().script_show(rt::FakeAdverts::ShowOutcome::Completed, 2);
    // The video is started directly, not through the spin button. The reward still arrives with
    // the wheel open, so the button has to know whether it asked for it. Were it counted,
    // NumeroDeMonedas would be 1 and Cerrar would be dimmed.
    s.anuncios().show_rewarded();
    s.frames(10);
    EXPECT_EQ(s.girar()->NumeroDeMonedas, 0);
    EXPECT_EQ(s.estado().anuncio_ruleta, 0);
    EXPECT_TRUE(anuncios_registrados(s).empty());
    EXPECT_EQ(s.cerrar()->image_alpha, 1);
}

TEST(RuletaDiaria, UnAnuncioCerradoAntesDeTiempoNoPagaYSeRecarga) {
    EscenaRegalo s;
    s.abrir_ruleta();
    ASSERT_TRUE(s.girar_con_premio());
    s.cerrar_mensaje();
    ASSERT_TRUE(s.hasta([&] { return s.anuncios().rewarded_loaded(); }));
    // Closing the video early brings no reward, so the attempt does not count towards the two
    // extra spins, and another video is loaded for a new try.
    s.anuncios().script_show(rt::FakeAdverts::ShowOutcome::DismissedEarly, 2);
    s.tocar(s.girar());
    ASSERT_TRUE(s.hasta([&] { return s.anuncios().rewarded_loaded(); }, 30)) << "a new video is loaded";
    EXPECT_EQ(s.girar()->NumeroDeMonedas, 0);
    EXPECT_EQ(s.estado().anuncio_ruleta, 0);
}

TEST(RuletaDiaria, CerrarNoHaceNadaConElMensajeAbiertoOUnGiroPendiente) {
    EscenaRegalo s;
    s.abrir_ruleta();
    ASSERT_TRUE(s.girar_con_premio());
    // The prize message is open.
    s.tocar(s.cerrar());
    // Cerrar is already lit by the prize at this point, so what blocks the tap is the open message
    // and not the button's own state.
    ASSERT_NE(s.ruleta(), nullptr);
    s.cerrar_mensaje();
    // An extra spin is pending.
    ASSERT_TRUE(s.ganar_giro_extra());
    s.tocar(s.cerrar());
    ASSERT_NE(s.ruleta(), nullptr);
    // Its prize enables Cerrar again, and once the message is closed it closes the wheel.
    ASSERT_TRUE(s.girar_con_premio());
    s.cerrar_mensaje();
    // Counted after the two refused taps, so the extra click belongs to the one that closes.
    const int clics = s.audio().times_played(s.engine().assets().sound("snd_boton_seleccion"));
    s.tocar(s.cerrar());
    EXPECT_EQ(s.ruleta(), nullptr);
    EXPECT_EQ(s.girar(), nullptr);
    EXPECT_EQ(s.cerrar(), nullptr);
    EXPECT_EQ(s.audio().times_played(s.engine().assets().sound("snd_boton_seleccion")), clics + 1);
    // The gift button counts down behind it.
    s.frames(1);
    EXPECT_TRUE(s.boton()->MostrarCotador);
    EXPECT_FALSE(s.boton()->regalo_listo());
}

}  // namespace
