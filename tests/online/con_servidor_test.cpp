// End to end: the game in the harness with the real HTTP client, against the runner-server binary on
// a loopback port over a throw-away SQLite file. A new player's login, a level result, an event
// record and a leaderboard post, each checked on the server's side.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "escena_online.h"
#include "online/inicio_sesion.h"
#include "online/registros.h"
#include "online/tabla_mejores_puntajes.h"
#include "runtime/engine.h"
#include "runtime/graphics_recording.h"
#include "runtime/http.h"
#include "runtime/storage.h"
#include "servidor_local.h"

namespace {

using juego::DatosGuardados;

// Keeps its leaderboard reply, as the leaderboard screen reads it.
class PantallaPuntajes : public rt::Instance, public juego::CamposTablaMejoresPuntajes {
    RT_KIND(PantallaPuntajes, rt::Instance)
  public:
    std::optional<std::string> respuesta;
    void on_async(const rt::AsyncEvent& e) override {
        if (auto r = juego::respuesta_propia(*this, e, Datos, "MejoresPuntajes.php: ")) respuesta = *r;
    }
};

TEST(ConServidor, InicioRegistrosYTablaDeUnJugadorNuevo) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();

    rt::CurlHttpClient http({.loopback_is_online = true});
    rt::Services servicios;
    servicios.http = &http;
    prueba::EscenaOnline s(servicios, servidor.ajustes_del_juego());
    s.archivo().modificar([](DatosGuardados& d) {
        d.set_TotalDeMonedas(250);
        d.set_NombreDeUsuario("To\xC3\xB1o          ");
        d.set_SkinActual(55);
    });

    // The boot's login gives the new player an id.
    s.h.arrancar();
    ASSERT_TRUE(prueba::hasta_con_red(s.h, [&] { return !s.h.engine().exists<juego::InicioDeSesion>(); }));
    const std::uint64_t id = s.archivo().leer(&DatosGuardados::ID);
    ASSERT_NE(id, 0u);
    std::string salida;
    ASSERT_EQ(servidor.admin({"show", std::to_string(id)}, salida), 0) << salida;
    EXPECT_NE(salida.find("version: 99.99.99\n"), std::string::npos) << salida;
    EXPECT_NE(salida.find("coins: 250\n"), std::string::npos) << salida;

    // A level result and an event record reach the server, which stores them and answers "1".
    juego::registrar_niveles_en_bd(s.h.engine(), 7, 0);
    juego::registrar_en_bd(s.h.engine(), "Anuncios", 6);
    ASSERT_TRUE(prueba::hasta_con_red(s.h, [&] {
        return !s.h.engine().exists<juego::RegistrarNivelEnBd>() &&
               !s.h.engine().exists<juego::RegistrarEnBd>();
    }));
    EXPECT_TRUE(s.h.engine().log().contains("RegistrarNivel.php: 1"));
    EXPECT_TRUE(s.h.engine().log().contains("RegistrarDatos.php: 1"));

    // The leaderboard post reads back the player at position 1.
    auto& pantalla = s.h.engine().create<PantallaPuntajes>(0, 0, 0);
    pantalla.persistent = true;
    juego::envio_datos_tabla_mejores_puntajes(pantalla, 4321, 10);
    ASSERT_TRUE(prueba::hasta_con_red(s.h, [&] { return pantalla.respuesta.has_value(); }));
    const auto lectura = juego::leer_respuesta_mejores_puntajes(*pantalla.respuesta);
    ASSERT_TRUE(std::holds_alternative<juego::DatosMejoresPuntajes>(lectura)) << *pantalla.respuesta;
    const auto& tabla = std::get<juego::DatosMejoresPuntajes>(lectura);
    EXPECT_EQ(tabla.id, id);
    EXPECT_EQ(tabla.posicion, 1u);
    ASSERT_EQ(tabla.entradas.size(), 1u);
    EXPECT_EQ(tabla.entradas[0].nombre, "To\xC3\xB1o          ");
    EXPECT_EQ(tabla.entradas[0].puntaje, 4321u);
    EXPECT_EQ(tabla.entradas[0].skin, "55");
    ASSERT_EQ(servidor.admin({"show", std::to_string(id)}, salida), 0) << salida;
    EXPECT_NE(salida.find("season score: 4321, position 1"), std::string::npos) << salida;
    EXPECT_TRUE(s.log_sin_clave());
    for (const auto& l : s.h.engine().log().lines())
        EXPECT_EQ(l.find(prueba::kClaveServidor), std::string::npos) << l;
}

// One player's game with the leaderboard screen alone in a room, its name, skin and season score set
// as the boot would, its save file without an id yet, reached by the real HTTP client.
struct JugadorConTabla {
    rt::CurlHttpClient http{{.loopback_is_online = true}};
    rt::RecordingGraphics graficos;
    prueba::EscenaOnline s;

    JugadorConTabla(const prueba::ServidorLocal& servidor, const std::string& nombre, std::uint64_t temporada)
        : s(servicios(), servidor.ajustes_del_juego()) {
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_NombreDeUsuario(nombre);
            d.set_SkinActual(5);
        });
        s.h.arrancar("rm_ninguna");
        juego::EstadoGlobal& g = s.h.estado();
        g.Contrasena = s.h.juego().ajustes().password;
        g.NombreUsuario = nombre;
        g.skinActual = 5;
        g.puntajeTemporada = temporada;
        rt::RoomDef sala;
        sala.name = "rm_prueba_tabla";
        sala.place_instances = [](rt::Engine& e) { e.create<juego::TablaMejoresPuntajes>(0, 0, 0); };
        s.h.engine().add_room(sala);
        s.h.engine().start("rm_prueba_tabla");
    }
    rt::Services servicios() {
        rt::Services sv;
        sv.http = &http;
        sv.graphics = &graficos;
        return sv;
    }
    juego::TablaMejoresPuntajes& tabla() { return *s.h.engine().first<juego::TablaMejoresPuntajes>(); }
    // The rows drawn in the last frame: "n.- name", the score and the colour, after the two headers.
    struct Fila {
        std::string nombre, puntaje;
        int color;
    };
    std::vector<Fila> filas() {
        std::vector<const rt::RecordingGraphics::Text*> t;
        for (const auto* x : graficos.texts_on(rt::RecordingGraphics::Layer::Overlay))
            if (x->state.font == s.h.engine().assets().font("ftn_tabla")) t.push_back(x);
        std::vector<Fila> out;
        for (size_t i = 2; i + 1 < t.size(); i += 2)
            out.push_back({t[i]->text, t[i + 1]->text, t[i]->corners[0]});
        return out;
    }
};

std::string nombre_de(int rango) {
    std::string n = "Jugador " + std::string(rango < 10 ? "0" : "") + std::to_string(rango);
    return n + std::string(15 - n.size(), ' ');
}

TEST(ConServidor, LaTablaDeDoceJugadores) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    constexpr int kVerde = 32768, kGris = 4605510;
    // The player ranked r has 1000 × (13 − r) + 500; they post in this order of rank.
    const int orden[] = {2, 4, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 12; ++i) {
        const int rango = orden[i];
        SCOPED_TRACE(rango);
        JugadorConTabla j(servidor, nombre_de(rango), 1000u * std::uint64_t(13 - rango) + 500);
        ASSERT_TRUE(prueba::hasta_con_red(j.s.h, [&] { return j.tabla().mostrarPuntaje; }));
        j.s.h.frames(1);
        // A new player's id, handed out by this reply, at offset 0 of the save file.
        const std::uint64_t id = j.s.archivo().leer(&DatosGuardados::ID);
        EXPECT_NE(id, 0u);
        for (std::uint64_t otro : ids) EXPECT_NE(id, otro);
        ids.push_back(id);
        const auto filas = j.filas();
        if (i == 3) {
            // The fourth to post, ranked 3rd among four: the rows in rank order, its own green.
            ASSERT_EQ(filas.size(), 4u);
            for (int r = 1; r <= 4; ++r) {
                SCOPED_TRACE(r);
                EXPECT_EQ(filas[size_t(r - 1)].nombre, std::to_string(r) + ".- " + nombre_de(r));
                EXPECT_EQ(filas[size_t(r - 1)].puntaje, juego::dar_formato_al_precio(1000u * (13 - r) + 500));
                EXPECT_EQ(filas[size_t(r - 1)].color, r == 3 ? kVerde : kGris);
            }
        }
        if (i == 11) {
            // The last, ranked 12th: the ten best, then its own row.
            ASSERT_EQ(filas.size(), 11u);
            for (int r = 1; r <= 10; ++r) {
                EXPECT_EQ(filas[size_t(r - 1)].nombre, std::to_string(r) + ".- " + nombre_de(r));
                EXPECT_EQ(filas[size_t(r - 1)].color, kGris);
            }
            EXPECT_EQ(filas[0].puntaje, "12,500");
            EXPECT_EQ(filas[10].nombre, "12.- " + nombre_de(12));
            EXPECT_EQ(filas[10].puntaje, "1500");
            EXPECT_EQ(filas[10].color, kVerde);
        }
    }
}

// The game binary, headless, with the data folder's settings pointed at the server: `frames` frames
// of the first-run script (name, title, story), or 60 frames of the boot with no input. Returns what
// it wrote to the debug log.
std::string partida(const prueba::CarpetaTemporal& datos, const prueba::ServidorLocal& servidor,
                    bool primera_partida = false) {
    std::ofstream(datos.ruta() / "settings.ini") << servidor.ajustes_del_juego();
    std::vector<std::string> args{"--headless", "--data-dir", datos.ruta().string(), "--frames"};
    if (primera_partida)
        args.insert(args.end(), {"240", "--script",
                                 std::string(RUNNER_SOURCE_DIR) + "/tools/scripts/primera_partida.txt"});
    else
        args.push_back("60");
    std::string log;
    const int estado = prueba::ejecutar(
        RUNNER_GAME_BINARY, args,
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "LP_NUM_THREADS=2"},
        log);
    EXPECT_EQ(estado, 0) << log;
    return log;
}

template <class F>
auto leer_guardado(const prueba::CarpetaTemporal& datos, F&& f) {
    rt::DiskStorage almacen(datos.ruta().string());
    rt::DebugLog log;
    return juego::ArchivoDatosGuardados(almacen, log).leer(std::forward<F>(f));
}

TEST(ConServidor, ElJuegoContraUnServidorLocal) {
    prueba::CarpetaTemporal base_de_datos, jugador, otro;
    std::uint64_t id = 0;
    {
        prueba::ServidorLocal servidor(base_de_datos);
        ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();

        // A new player's first run ends with the player's id in the data folder.
        const std::string primera = partida(jugador, servidor, true);
        id = leer_guardado(jugador, &DatosGuardados::ID);
        ASSERT_NE(id, 0u) << primera;
        EXPECT_EQ(leer_guardado(jugador, &DatosGuardados::NombreDeUsuario), "Ana            ");
        std::string salida;
        ASSERT_EQ(servidor.admin({"show", std::to_string(id)}, salida), 0) << salida;

        // Banned on the server: the next run's login ends on the blocked screen, for good.
        ASSERT_EQ(servidor.admin({"ban", std::to_string(id)}, salida), 0) << salida;
        const std::string segunda = partida(jugador, servidor);
        EXPECT_NE(segunda.find("InicioDeSesion.php: BAN\n"), std::string::npos) << segunda;
        EXPECT_NE(segunda.find("to rm_juego_bloqueado"), std::string::npos) << segunda;
        EXPECT_EQ(leer_guardado(jugador, &DatosGuardados::UsuarioBaneado), 1);
        const std::string tercera = partida(jugador, servidor);
        EXPECT_NE(tercera.find("Boot: banned player, to rm_juego_bloqueado"), std::string::npos) << tercera;
        EXPECT_EQ(tercera.find("Se envió"), std::string::npos) << "a banned player posts nothing";
    }
    // The server tells this version to update: the run ends on the update screen.
    prueba::ServidorLocal servidor(base_de_datos, {"RUNNER_SERVER_MUST_UPDATE=older, 99.99.99"});
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    const std::string log = partida(otro, servidor);
    EXPECT_NE(log.find("to rm_actualizar_juego"), std::string::npos) << log;
    EXPECT_EQ(leer_guardado(otro, &DatosGuardados::ActualizarJuego), 0);
    EXPECT_NE(leer_guardado(otro, &DatosGuardados::ID), 0u);
}

}  // namespace
