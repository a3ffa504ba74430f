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
#include "escena_online.h"
#include "online/inicio_sesion.h"
#include "online/registros.h"
#include "online/tabla_mejores_puntajes.h"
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

// Frames, with a short sleep for the network, until `listo` holds or a generous bound passes.
bool hasta(prueba::Arnes& h, const std::function<bool()>& listo) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!listo()) {
        if (std::chrono::steady_clock::now() > limite) return false;
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(ConServidor, InicioRegistrosYTablaDeUnJugadorNuevo) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();

    rt::CurlHttpClient http({.loopback_is_online = true});
    rt::Services servicios;
    servicios.http = &http;
    prueba::EscenaOnline s(
        servicios, "server = " + servidor.direccion() + "\npassword = " + prueba::kClaveServidor + "\n");
    s.archivo().modificar([](DatosGuardados& d) {
        d.set_TotalDeMonedas(250);
        d.set_NombreDeUsuario("To\xC3\xB1o          ");
        d.set_SkinActual(55);
    });

    // The boot's login gives the new player an id.
    s.h.arrancar();
    ASSERT_TRUE(hasta(s.h, [&] { return !s.h.engine().exists<juego::InicioDeSesion>(); }));
    const std::uint64_t id = s.archivo().leer(&DatosGuardados::ID);
    ASSERT_NE(id, 0u);
    std::string salida;
    ASSERT_EQ(servidor.admin({"show", std::to_string(id)}, salida), 0) << salida;
    EXPECT_NE(salida.find("version: 99.99.99\n"), std::string::npos) << salida;
    EXPECT_NE(salida.find("coins: 250\n"), std::string::npos) << salida;

    // A level result and an event record reach the server, which stores them and answers "1".
    juego::registrar_niveles_en_bd(s.h.engine(), 7, 0);
    juego::registrar_en_bd(s.h.engine(), "Anuncios", 6);
    ASSERT_TRUE(hasta(s.h, [&] {
        return !s.h.engine().exists<juego::RegistrarNivelEnBd>() &&
               !s.h.engine().exists<juego::RegistrarEnBd>();
    }));
    EXPECT_TRUE(s.h.engine().log().contains("RegistrarNivel.php: 1"));
    EXPECT_TRUE(s.h.engine().log().contains("RegistrarDatos.php: 1"));

    // The leaderboard post reads back the player at position 1.
    auto& pantalla = s.h.engine().create<PantallaPuntajes>(0, 0, 0);
    pantalla.persistent = true;
    juego::envio_datos_tabla_mejores_puntajes(pantalla, 4321, 10);
    ASSERT_TRUE(hasta(s.h, [&] { return pantalla.respuesta.has_value(); }));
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

// The game binary, headless, with the data folder's settings pointed at the server: `frames` frames
// of the first-run script (name, title, story), or 60 frames of the boot with no input. Returns what
// it wrote to the debug log.
std::string partida(const prueba::CarpetaTemporal& datos, const prueba::ServidorLocal& servidor,
                    bool primera_partida = false) {
    std::ofstream(datos.ruta() / "settings.ini")
        << "server = " << servidor.direccion() << "\npassword = " << prueba::kClaveServidor << "\n";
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
