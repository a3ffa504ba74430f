// The daily gift button: its one timer request, the reading of the reply, the countdown and its
// ticks, the loading and offline looks, and the tap that opens the daily wheel.
#include "rewards/recompensa_diaria.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "escena_regalo.h"
#include "frontend/configuracion.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_diaria.h"
#include "runtime/engine.h"

namespace {

using juego::BtnRecompensaDiaria;
using prueba::EscenaRegalo;

// Last part of the script's path; the scene's helpers count, find and answer the button's posts by
// this name.
constexpr const char* kTimer = "TiempoParaRecompensa.php";

// Creating the button is enough to send the request. After the reply the countdown runs on the
// game's own frames: the 200 frames here cover ticks at 30, 90 and 150, and the number of posts
// must still be one.
TEST(RecompensaDiaria, ElTimerSePideUnaVezConElIdDelJugador) {
    EscenaRegalo s;
    ASSERT_NE(s.poner_boton(), nullptr);
    ASSERT_EQ(s.envios(kTimer), 1);
    const auto* envio = s.envio(kTimer);
    EXPECT_TRUE(envio->url.ends_with("/ArchivosDeJuego/TiempoParaRecompensa.php")) << envio->url;
    EXPECT_TRUE(envio->body.starts_with("password=")) << envio->body;
    EXPECT_TRUE(envio->body.ends_with("&ID=4242")) << envio->body;
    s.responder(kTimer, "3600");
    s.frames(200);
    EXPECT_EQ(s.envios(kTimer), 1) << "it asks once and counts locally";
}

// Both cases end with no button, by different routes. Without an id the button goes before
// posting; with the network down its post has already left, so one send is counted although
// poner_boton() returns null. The three further frames check that it does not come back.
TEST(RecompensaDiaria, SinIdOSinRedNoAparece) {
    struct Caso {
        const char* nombre;
        std::uint64_t id;
        bool en_linea;
        int envios;
    };
    const Caso casos[] = {
        {"no player id yet: nothing is posted", 0, true, 0},
        {"no network", 4242, false, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaRegalo s(c.id);
        s.http().set_online(c.en_linea);
        EXPECT_EQ(s.poner_boton(), nullptr);
        EXPECT_EQ(s.envios(kTimer), c.envios);
        s.frames(3);
        EXPECT_FALSE(s.engine().exists<BtnRecompensaDiaria>());
    }
}

// What the button shows after a frame: the due gift, a time, or the loading animation.
std::string que_muestra(EscenaRegalo& s) {
    // The answers ending in "not drawn" mean that the button's state and the screen disagree. They
    // are returned rather than asserted, so a failed comparison in a test prints the mismatch
    // itself.
    const BtnRecompensaDiaria* b = s.boton();
    if (!b) return "gone";
    if (b->regalo_listo()) return s.dibujado("Regalo") && s.dibujado("listo") ? "due" : "due, not drawn";
    if (b->MostrarCotador) {
        const std::string t = juego::texto_de_cuenta(b->horas, b->minutos, b->segun2);
        return s.dibujado("Regalo en") && s.dibujado(t) ? t : t + ", not drawn";
    }
    const auto spinner = s.engine().assets().sprite("spr_cargando_tabla_mejores_puntajes");
    return s.graficos().veces(spinner) == 1 ? "loading" : "loading, not drawn";
}

TEST(RecompensaDiaria, LaRespuestaDaLaCuentaAtrasOElRegaloListo) {
    struct Caso {
        const char* respuesta;
        // What shows in the reply's frame, then after each further wait in frames.
        std::vector<std::pair<int, std::string>> pasos;
    };
    // The reply is the number of seconds already waited, and the rest is 86400 minus it: 3600
    // leaves 82800, shown as 23:00:00. The first tick comes 30 frames after the reply and the next
    // ones 60 apart. With 86399 one second is left, so that first tick makes the gift due, and it
    // stays due. Replies of 86400 or more are due at once.
    const Caso casos[] = {
        {"0", {{0, "due"}, {120, "due"}}},
        {"3600",
         {{0, "23:00:00"},
          {29, "23:00:00"},
          {1, "22:59:59"},
          {59, "22:59:59"},
          {1, "22:59:58"},
          {60, "22:59:57"}}},
        {"86399", {{0, "00:00:01"}, {29, "00:00:01"}, {1, "due"}, {120, "due"}}},
        {"86400", {{0, "due"}}},
        {"90000", {{0, "due"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        EscenaRegalo s;
        s.poner_boton();
        s.frames(2);
        EXPECT_EQ(que_muestra(s), "loading");
        s.responder(kTimer, c.respuesta);
        // Waits add up: for 3600 the checks fall 0, 29, 30, 89, 90 and 150 frames after the reply,
        // just before and on the ticks.
        for (const auto& [espera, muestra] : c.pasos) {
            s.frames(espera);
            EXPECT_EQ(que_muestra(s), muestra) << "after " << espera << " more frames";
        }
    }
}

TEST(RecompensaDiaria, UnaRespuestaQueNoEsUnNumeroLoDejaCargando) {
    struct Caso {
        const char* nombre;
        std::string texto;
        int status;
    };
    // The whole text must be digits: 12abc is refused rather than read as 12, and a sign or a
    // leading space is refused too. The last case carries a valid number with a failed status, so
    // the status has to be checked apart from the text.
    const Caso casos[] = {
        {"IOException", "IOException", 0},
        {"empty", "", 0},
        {"Error", "Error", 0},
        {"12abc", "12abc", 0},
        {"a sign", "-5", 0},
        {"a space", " 7", 0},
        {"a failed request", "", -1},
        {"a failed request with text", "3600", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaRegalo s;
        s.poner_boton();
        s.responder(kTimer, c.texto, c.status);
        s.frames(100);
        EXPECT_EQ(que_muestra(s), "loading");
        EXPECT_EQ(s.envios(kTimer), 1) << "nothing is retried";
    }
}

// Unlike a button created with the network down, one that loses it while waiting stays and swaps
// the spinner for the text. No reply has come yet, so the spinner returns with the network.
TEST(RecompensaDiaria, SinRedMientrasEsperaMuestraSinConexion) {
    EscenaRegalo s;
    s.poner_boton();
    s.frames(1);
    s.http().set_online(false);
    s.frames(1);
    EXPECT_TRUE(s.dibujado("Sin\nconexi%n"));
    EXPECT_EQ(s.graficos().veces(s.engine().assets().sprite("spr_cargando_tabla_mejores_puntajes")), 0);
    s.http().set_online(true);
    s.frames(1);
    EXPECT_EQ(que_muestra(s), "loading");
}

TEST(RecompensaDiaria, ElToqueAbreLaRuletaSoloConElRegaloListoYNingunPopup) {
    struct Caso {
        const char* nombre;
        const char* respuesta;
        std::function<void(rt::Engine&)> popup;
        bool abre;
    };
    const Caso casos[] = {
        {"due", "0", nullptr, true},
        {"counting down", "3600", nullptr, false},
        {"still loading", nullptr, nullptr, false},
        {"due, settings open", "0", [](rt::Engine& e) { e.create<juego::FondoConfiguracion>(108, 192, -2); },
         false},
        {"due, missions panel open", "0",
         [](rt::Engine& e) { e.create<juego::FondoControlMisiones>(108, 192, -4); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaRegalo s;
        s.poner_boton();
        if (c.respuesta) s.responder(kTimer, c.respuesta);
        if (c.popup) c.popup(s.engine());
        // Baseline of click sounds: abre adds 1 or 0 to it below, so a refused tap has to be
        // silent.
        const int clics = s.audio().times_played(s.engine().assets().sound("snd_boton_seleccion"));
        s.tocar(s.boton());
        ASSERT_EQ(s.ruleta() != nullptr, c.abre);
        ASSERT_EQ(s.girar() != nullptr, c.abre);
        EXPECT_EQ(s.audio().times_played(s.engine().assets().sound("snd_boton_seleccion")), clics + c.abre);
        if (!c.abre) continue;
        struct Sitio {
            const rt::Instance* i;
            double x, y;
            int depth;
        };
        for (const Sitio& p : {Sitio{s.ruleta(), 108, 170, -1}, Sitio{s.girar(), 108, 280, -2}}) {
            SCOPED_TRACE(p.i->kind().name());
            EXPECT_EQ(p.i->x, p.x);
            EXPECT_EQ(p.i->y, p.y);
            EXPECT_EQ(p.i->depth(), p.depth);
        }
        // The open wheel is a popup: a second tap opens nothing more.
        s.tocar(s.boton());
        EXPECT_EQ(s.engine().count<juego::Ruleta>(), 1);
    }
}

TEST(RecompensaDiaria, LecturaDelTimer) {
    struct Caso {
        const char* texto;
        std::optional<std::int64_t> restantes;
    };
    // Readings above 86400 clamp to 0 rather than going negative. The largest unsigned 64-bit
    // number is still accepted, and one more overflows to no value, the same result as text that
    // is not all digits.
    const Caso casos[] = {
        {"0", 0},
        {"1", 86399},
        {"3600", 82800},
        {"86399", 1},
        {"86400", 0},
        {"18446744073709551615", 0},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+7", std::nullopt},
        {"7 ", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(juego::segundos_para_regalo(c.texto), c.restantes);
    }
    EXPECT_EQ(juego::texto_de_cuenta(23, 59, 59), "23:59:59");
    EXPECT_EQ(juego::texto_de_cuenta(0, 0, 1), "00:00:01");
    // Hours are not wrapped at 24.
    EXPECT_EQ(juego::texto_de_cuenta(24, 0, 0), "24:00:00");
}

}  // namespace
