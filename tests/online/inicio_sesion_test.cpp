// The login: its body, its one post at boot (none for a banned player), its reply filter, and what
// each reply does to the save file, the season score and the room, junk replies included.
#include "online/inicio_sesion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "escena_online.h"
#include "online/pantallas_bloqueo.h"

namespace {

using juego::DatosGuardados;
using juego::InicioDeSesion;

// Checks the login against a recording HTTP client. A test seeds the save file first, starts the
// game, inspects the recorded post, then feeds a reply and runs frames before reading the save,
// the globals and the room. Replies go in either through the client, under the id of a real post,
// or straight into the engine as events, where id and status can be chosen freely. The table cases
// each build a new scene, so nothing carries over between rows.
TEST(InicioDeSesion, CuerpoConElIdLasMonedasYLaVersion) {
    struct Case {
        const char* name;
        std::uint64_t id, monedas;
        bool desarrollo;
        const char* cuerpo;  // after "password=" and the password
    };
    const Case cases[] = {
        {"new player, developer build", 0, 0, true, "&ID=0&Moneda=0&Version=99.99.99"},
        {"saved id, release build", 777, 1234, false, "&ID=777&Moneda=1234&Version=1.0.10"},
        {"saved id, developer build", 777, 5, true, "&ID=777&Moneda=5&Version=99.99.99"},
        {"new player, release build", 0, 18, false, "&ID=0&Moneda=18&Version=1.0.10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::EscenaOnline s;
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_ID(c.id);
            d.set_TotalDeMonedas(c.monedas);
        });
        // With this start the login created below makes the only post, and the developer flag can
        // still be set before the body is built.
        s.arrancar_sin_arranque();
        s.h.estado().ModoDesarrollador = c.desarrollo;
        auto& login = s.h.engine().create<InicioDeSesion>(0, 0, 0);
        // No frame has run since the creation, so the post is made while the instance is being
        // created.
        ASSERT_EQ(s.h.http().sent().size(), 1u);
        const auto& envio = s.h.http().sent()[0];
        EXPECT_EQ(envio.url, std::string(prueba::kBase) + "InicioDeSesion.php");
        EXPECT_EQ(envio.body, std::string("password=") + prueba::kClave + c.cuerpo);
        // Datos keeps the request's id, by which the login later tells its own reply from another
        // poster's.
        EXPECT_EQ(login.Datos, envio.id);
        // The logged line is the body with the password cut out: "password=" is followed directly
        // by "&ID=".
        EXPECT_TRUE(s.h.engine().log().contains(std::string("Se envió: password=") + c.cuerpo));
        EXPECT_TRUE(s.log_sin_clave());
    }
}

TEST(InicioDeSesion, UnaVezPorArranqueYLeeLaRespuestaTrasElFundido) {
    prueba::EscenaOnline s;
    s.h.arrancar();
    ASSERT_EQ(s.h.http().sent().size(), 1u);
    // A copy, so the id stays usable for the reply whatever happens to the client's list during
    // the frames below.
    const auto envio = s.h.http().sent()[0];
    EXPECT_EQ(envio.body, std::string("password=") + prueba::kClave + "&ID=0&Moneda=0&Version=99.99.99");

    // The boot fades to the title room; the login waits there, and posts nothing more.
    s.h.frames(300);
    EXPECT_EQ(s.h.engine().room_name(), "rm_inicio");
    EXPECT_EQ(s.h.http().sent().size(), 1u);
    ASSERT_TRUE(s.h.engine().exists<InicioDeSesion>());

    s.h.http().reply(envio.id, 0, "42_110");
    s.h.frames(2);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::ID), 42u);
    EXPECT_FALSE(s.h.engine().exists<InicioDeSesion>());
    EXPECT_EQ(s.h.engine().room_name(), "rm_inicio");
    EXPECT_TRUE(s.h.engine().log().contains("InicioDeSesion.php: 42_110"));
    EXPECT_TRUE(s.log_sin_clave());
}

TEST(InicioDeSesion, UnJugadorBaneadoNoEnviaNada) {
    prueba::EscenaOnline s;
    // The ban has to be in the save before the boot, which then ends in the blocked room without
    // creating a login.
    s.archivo().modificar(&DatosGuardados::set_UsuarioBaneado, 1);
    s.h.arrancar();
    s.h.frames(5);
    EXPECT_TRUE(s.h.http().sent().empty());
    EXPECT_FALSE(s.h.engine().exists<InicioDeSesion>());
    EXPECT_EQ(s.h.engine().room_name(), "rm_juego_bloqueado");
}

TEST(InicioDeSesion, CadaRespuestaEnElArchivoLaTemporadaYLaSala) {
    struct Case {
        const char* respuesta;
        std::uint64_t id_guardado;
        // What follows: the save's id, season score, ban and update bytes, the season-score mirror,
        // the room, and whether the login still waits.
        std::uint64_t id;
        std::uint64_t temporada;
        int baneado, actualizar;
        const char* sala;
        bool espera;
    };
    // Rows that expect this room had no room change from their reply; the boot's own fade has not
    // finished in the two frames run.
    constexpr const char* kArranque = "rm_arranque";
    // After the "_", a first digit of 0 clears the update byte and opens the update room, and a
    // second digit of 0 resets the season: "42_101" only resets, "42_001" does both. An id is
    // stored over a saved 0, while a saved 777 stays. "BAN" may have more text after it but must
    // be in capitals. 18446744073709551615 is the largest 64-bit id; one more is refused whole.
    // Only "Error" leaves the login waiting, so junk ends it too.
    const Case cases[] = {
        {"BAN", 0, 0, 500, 1, 1, "rm_juego_bloqueado", false},
        {"BANNED", 777, 777, 500, 1, 1, "rm_juego_bloqueado", false},
        {"Ban", 0, 0, 500, 0, 1, kArranque, false},
        {"42_101", 0, 42, 0, 0, 1, kArranque, false},
        {"42_001", 0, 42, 0, 0, 0, "rm_actualizar_juego", false},
        {"42_1", 777, 777, 500, 0, 1, kArranque, false},
        {"_11", 0, 0, 500, 0, 1, kArranque, false},
        {"Error", 0, 0, 500, 0, 1, kArranque, true},
        {"18446744073709551615_110", 0, 18446744073709551615u, 500, 0, 1, kArranque, false},
        // Replies that are not a login reply change nothing, whatever their "_" is followed by.
        {"42abc_100", 0, 0, 500, 0, 1, kArranque, false},
        {"18446744073709551616_110", 0, 0, 500, 0, 1, kArranque, false},
        {"-42_110", 0, 0, 500, 0, 1, kArranque, false},
        {"<html>btn_001</html>", 777, 777, 500, 0, 1, kArranque, false},
        {"777_1111", 777, 777, 500, 0, 1, kArranque, false},
        {"42_1x1", 0, 0, 500, 0, 1, kArranque, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.respuesta);
        prueba::EscenaOnline s;
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_ID(c.id_guardado);
            d.set_PuntajeDeTemporada(500);
        });
        s.h.arrancar();
        // The mirror must hold the seeded 500 before the reply, or the later comparison would not
        // show what the reply did to it.
        ASSERT_EQ(s.h.estado().puntajeTemporada, 500u);
        // Taken after the boot, so that anything the boot itself writes is not blamed on the
        // reply.
        const auto antes = s.copia_del_archivo();
        s.h.http().reply(s.h.http().last()->id, 0, c.respuesta);
        s.h.frames(2);

        s.archivo().leer([&](const DatosGuardados& d) {
            EXPECT_EQ(d.ID(), c.id);
            EXPECT_EQ(d.PuntajeDeTemporada(), c.temporada);
            EXPECT_EQ(d.UsuarioBaneado(), c.baneado);
            EXPECT_EQ(d.ActualizarJuego(), c.actualizar);
        });
        EXPECT_EQ(s.h.estado().puntajeTemporada, c.temporada);
        EXPECT_EQ(s.h.engine().room_name(), c.sala);
        EXPECT_EQ(s.h.engine().exists<InicioDeSesion>(), c.espera);
        if (c.baneado) {
            // 4 is the block type for which the blocked screen draws its ban text.
            EXPECT_EQ(s.h.estado().tipoDeBloqueo, 4);
        }
        // True when the row expects every listed save field to keep its seeded value: "42_1" over
        // 777 gives true, "42_101" over 0 gives false. The whole file is then compared, which also
        // covers fields the table doesn't list.
        const bool sin_cambios = c.id == c.id_guardado && c.temporada == 500 && !c.baneado && c.actualizar;
        if (sin_cambios) {
            EXPECT_TRUE(prueba::mismo_contenido(s.copia_del_archivo(), antes));
        }
    }
}

TEST(InicioDeSesion, SoloSuRespuestaCompletaYNingunTextoDeFallo) {
    prueba::EscenaOnline s;
    s.h.arrancar();
    const std::int64_t propia = s.h.http().last()->id;
    const auto antes = s.copia_del_archivo();
    struct Evento {
        const char* name;
        std::int64_t id;
        int status;
        const char* texto;
    };
    // All five go to the same login in turn, so each must leave it waiting for the next. The first
    // two carry texts that would ban the player or open the update room if they were read, which
    // puts the id and status checks to the test.
    const Evento eventos[] = {
        {"another poster's reply", propia + 1, 0, "BAN"},
        {"a failed request with a text", propia, -1, "42_001"},
        {"IOException", propia, 0, "IOException"},
        {"empty", propia, 0, ""},
        {"Error", propia, 0, "Error"},
    };
    for (const auto& ev : eventos) {
        SCOPED_TRACE(ev.name);
        s.h.engine().post_async(rt::http_reply_event(ev.id, ev.status, ev.texto));
        s.h.frames(1);
        EXPECT_TRUE(s.h.engine().exists<InicioDeSesion>());
        EXPECT_EQ(s.h.engine().room_name(), "rm_arranque");
        // A requested change may not show in the room's name yet, so the pending flag is checked
        // as well.
        EXPECT_FALSE(s.h.engine().room_change_pending());
        EXPECT_TRUE(prueba::mismo_contenido(s.copia_del_archivo(), antes));
    }
    // Still waiting: its own reply is read.
    s.h.engine().post_async(rt::http_reply_event(propia, 0, "9_111"));
    s.h.frames(1);
    EXPECT_FALSE(s.h.engine().exists<InicioDeSesion>());
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::ID), 9u);
}

}  // namespace
