// The leaderboard post (its body, the fields it leaves on its screen) and the reader of its reply.
#include "online/tabla_mejores_puntajes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "escena_online.h"

namespace {

using juego::DatosGuardados;
using juego::DatosMejoresPuntajes;
using juego::EntradaMejoresPuntajes;
using juego::RespuestaBaneo;
using juego::RespuestaIlegible;

class PantallaPuntajes : public rt::Instance, public juego::CamposTablaMejoresPuntajes {
    RT_KIND(PantallaPuntajes, rt::Instance)
};

TEST(TablaMejoresPuntajes, CuerpoDelEnvio) {
    struct Case {
        const char* name;
        std::uint64_t id;
        const char* nombre;  // as saved, filled up to 15 bytes
        int skin_guardada;
        std::uint64_t puntaje;
        const char* cuerpo;  // after "password=" and the password
        int skin_enviada;
    };
    const Case cases[] = {
        {"no id yet, no name yet", 0, "               ", 1, 0,
         "&ID=0&Puntaje=0&NombreDeJugador=ICAgICAgICAgICAgICAg&Accesorio1=1&TotalAccesorios=1&TotalPuntajes="
         "10",
         1},
        {"a name with two-byte letters, its base64 \"/\" as it stands", 777, "To\xC3\xB1o          ", 55,
         12345,
         "&ID=777&Puntaje=12345&NombreDeJugador=VG/DsW8gICAgICAgICAg&Accesorio1=55&TotalAccesorios=1&"
         "TotalPuntajes=10",
         55},
        {"a saved skin without a walking sprite sends the one worn", 5, "Ana            ", 30, 900,
         "&ID=5&Puntaje=900&NombreDeJugador=QW5hICAgICAgICAgICAg&Accesorio1=1&TotalAccesorios=1&"
         "TotalPuntajes=10",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::EscenaOnline s;
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_ID(c.id);
            d.set_NombreDeUsuario(c.nombre);
            d.set_SkinActual(std::uint8_t(c.skin_guardada));
        });
        s.arrancar_sin_arranque();
        auto& pantalla = s.h.engine().create<PantallaPuntajes>(0, 0, 0);
        juego::envio_datos_tabla_mejores_puntajes(pantalla, c.puntaje, 10);
        ASSERT_EQ(s.h.http().sent().size(), 1u) << "posted at once";
        const auto& envio = s.h.http().sent()[0];
        EXPECT_EQ(envio.url, std::string(prueba::kBase) + "MejoresPuntajes.php");
        EXPECT_EQ(envio.body, std::string("password=") + prueba::kClave + c.cuerpo);
        EXPECT_EQ(pantalla.Datos, envio.id);
        EXPECT_EQ(pantalla.ArrayAccesorios, std::vector<int>{c.skin_enviada});
        EXPECT_TRUE(s.h.engine().log().contains(std::string("Se envió: password=") + c.cuerpo));
        EXPECT_TRUE(s.log_sin_clave());
    }
}

TEST(TablaMejoresPuntajes, UnSegundoEnvioReemplazaLosCampos) {
    prueba::EscenaOnline s;
    s.arrancar_sin_arranque();
    auto& pantalla = s.h.engine().create<PantallaPuntajes>(0, 0, 0);
    juego::envio_datos_tabla_mejores_puntajes(pantalla, 40, 10);
    const auto primero = pantalla.Datos;
    s.archivo().modificar(&DatosGuardados::set_SkinActual, 60);
    juego::envio_datos_tabla_mejores_puntajes(pantalla, 40, 10);
    ASSERT_EQ(s.h.http().sent().size(), 2u);
    EXPECT_NE(pantalla.Datos, primero);
    EXPECT_EQ(pantalla.Datos, s.h.http().last()->id);
    EXPECT_EQ(pantalla.ArrayAccesorios, std::vector<int>{60});
}

// n entries "name,score,skin|" with names "Jugador 1", "Jugador 2", ... in base64.
std::string entradas(int n) {
    const char* nombres[] = {"SnVnYWRvciAx", "SnVnYWRvciAy",     "SnVnYWRvciAz",     "SnVnYWRvciA0",
                             "SnVnYWRvciA1", "SnVnYWRvciA2",     "SnVnYWRvciA3",     "SnVnYWRvciA4",
                             "SnVnYWRvciA5", "SnVnYWRvciAxMA==", "SnVnYWRvciAxMQ==", "SnVnYWRvciAxMg=="};
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(nombres[i]) + "," + std::to_string(1000 - i) + ",5" + "|";
    return out;
}

TEST(TablaMejoresPuntajes, LecturaDeLaRespuesta) {
    struct Case {
        std::string respuesta;
        enum { Baneo, Datos, Ilegible } lectura;
        std::optional<std::uint64_t> id = {};
        bool reinicio = false;
        std::uint64_t posicion = 0;
        size_t filas = 0;
    };
    const Case cases[] = {
        {"482-0-57-", Case::Datos, 482, false, 57, 0},
        {"482-1-3-" + entradas(3), Case::Datos, 482, true, 3, 3},
        {"482-0-3-" + entradas(10), Case::Datos, 482, false, 3, 10},
        {"482-0-12-" + entradas(12), Case::Datos, 482, false, 12, 10},
        {"-0-1-" + entradas(1), Case::Datos, std::nullopt, false, 1, 1},
        {"7-0-1-QQ==,5,55,9,x|", Case::Datos, 7, false, 1, 1},  // fields after the skin
        {"BAN", Case::Baneo},
        {"BANX", Case::Ilegible},
        {"7-0-1-QQ==,12a,5|", Case::Ilegible},  // a bad score
        {"7-0-1-QQ==,-12,5|", Case::Ilegible},  // a signed score
        {"7-0-1-QQ==,12,|", Case::Ilegible},    // no skin
        {"7-0-1-QQ==,12|", Case::Ilegible},     // two fields
        {"7-0-1-Q,12,5|", Case::Ilegible},      // a name that is not base64
        {"7-0-1-QQ==,12,5", Case::Ilegible},    // an entry without its "|"
        {"7-0-1-QQ==,12,5|<html>", Case::Ilegible},
        {"x-1-1-", Case::Ilegible},
        {"18446744073709551616-0-1-", Case::Ilegible},
        {"7-2-1-", Case::Ilegible},
        {"7--1-", Case::Ilegible},
        {"7-0-0-", Case::Ilegible},  // positions start at 1
        {"7-0-1", Case::Ilegible},
        {"7-0-", Case::Ilegible},
        {"<html><body>502 Bad Gateway</body></html>", Case::Ilegible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.respuesta);
        const auto r = juego::leer_respuesta_mejores_puntajes(c.respuesta);
        if (c.lectura == Case::Baneo) {
            EXPECT_TRUE(std::holds_alternative<RespuestaBaneo>(r));
            continue;
        }
        if (c.lectura == Case::Ilegible) {
            ASSERT_TRUE(std::holds_alternative<RespuestaIlegible>(r));
            EXPECT_FALSE(std::get<RespuestaIlegible>(r).motivo.empty());
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<DatosMejoresPuntajes>(r));
        const auto& d = std::get<DatosMejoresPuntajes>(r);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.reiniciar_temporada, c.reinicio);
        EXPECT_EQ(d.posicion, c.posicion);
        EXPECT_EQ(d.entradas.size(), c.filas);
    }
}

TEST(TablaMejoresPuntajes, LasEntradasEnSuOrden) {
    const auto r =
        juego::leer_respuesta_mejores_puntajes("1-0-2-VG/DsW8gICAgICAgICAg,12345,55|" + entradas(2));
    ASSERT_TRUE(std::holds_alternative<DatosMejoresPuntajes>(r));
    const auto& e = std::get<DatosMejoresPuntajes>(r).entradas;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].nombre, "To\xC3\xB1o          ");
    EXPECT_EQ(e[0].puntaje, 12345u);
    EXPECT_EQ(e[0].skin, 55u);
    EXPECT_EQ(e[1].nombre, "Jugador 1");
    EXPECT_EQ(e[1].puntaje, 1000u);
    EXPECT_EQ(e[2].nombre, "Jugador 2");
    EXPECT_EQ(e[2].skin, 5u);
    // The twelfth of twelve entries is not kept, the tenth is.
    const auto doce =
        std::get<DatosMejoresPuntajes>(juego::leer_respuesta_mejores_puntajes("1-0-1-" + entradas(12)));
    EXPECT_EQ(doce.entradas.back().nombre, "Jugador 10");
}

}  // namespace
