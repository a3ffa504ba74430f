// The web server's six endpoints end to end, below the HTTP front end: any sequence of posts with
// any endpoint and body, run by the real rules on a throw-away SQLite database that is emptied
// before each input. Every reply is one the endpoint may give, and the game reads each one that
// carries data.
//
// An input is lines:
//   ENDPOINT BODY    a post to /ArchivosDeJuego/ENDPOINT with that body ("InicioDeSesion.php ...")
//   +SECONDS         the clock moves on
//   !ban ID, !unban ID  the operator's command
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "admin.h"
#include "game_service.h"
#include "online/inicio_sesion.h"
#include "online/servidor_web.h"
#include "online/tabla_mejores_puntajes.h"
#include "rewards/recompensa_diaria.h"
#include "rules.h"
#include "settings.h"
#include "storage.h"

namespace {

constexpr std::string_view kPassword = "clave-de-prueba";

struct Servidor {
    std::filesystem::path carpeta;
    server::Settings settings;
    std::unique_ptr<server::Storage> storage;
    sqlite3* limpieza = nullptr;  // a second connection that empties the tables
    int64_t ahora = 0;
    uint64_t semilla_ids = 0;
    std::unique_ptr<server::GameService> service;

    Servidor() {
        // In memory where the machine has it: the database is thrown away, and the commits and
        // checkpoints need not reach a disk.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string plantilla = (base / "runner-fuzz-XXXXXX").string();
        if (!mkdtemp(plantilla.data())) std::abort();
        carpeta = plantilla;
        settings.password = std::string(kPassword);
        settings.leaderboard_max_rows = 20;
        const std::string ruta = (carpeta / "runner.db").string();
        storage = server::open_sqlite(ruta);
        if (sqlite3_open(ruta.c_str(), &limpieza) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(limpieza, 5000);
        sqlite3_exec(limpieza, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        // Ids from a small range, so that new players also meet taken ids.
        service = std::make_unique<server::GameService>(
            settings, *storage, [this] { return ahora; },
            [this] {
                semilla_ids = semilla_ids * 6364136223846793005u + 1442695040888963407u;
                return 1 + (semilla_ids >> 33) % 16;
            });
    }
    ~Servidor() {
        service.reset();
        storage.reset();
        sqlite3_close(limpieza);
        std::error_code ec;
        std::filesystem::remove_all(carpeta, ec);
    }
    void empezar() {
        if (sqlite3_exec(limpieza,
                         "BEGIN; DELETE FROM players; DELETE FROM season_scores; DELETE FROM event_records; "
                         "DELETE FROM level_results; COMMIT",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        ahora = settings.season_start + 3 * 86400;
        semilla_ids = 0;
    }
};

Servidor& servidor() {
    static Servidor* s = [] {
        auto* nuevo = new Servidor();
        std::atexit([] { delete &servidor(); });
        return nuevo;
    }();
    return *s;
}

bool solo_digitos(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// The replies each endpoint may give; the ones with data must read as data in the game.
void revisar(std::string_view endpoint, std::string_view cuerpo, const std::string& r,
             const server::Settings& settings) {
    const auto falla = [&](const char* por_que) {
        std::fprintf(stderr, "%.*s: %s\nbody: %.*s\nreply: %s\n", int(endpoint.size()), endpoint.data(),
                     por_que, int(cuerpo.size()), cuerpo.data(), r.c_str());
        std::abort();
    };
    if (r.empty()) falla("empty reply");
    if (endpoint == "InicioDeSesion.php") {
        if (r == "Error" || r == "BAN") return;
        const auto leido = juego::leer_respuesta_inicio_sesion(r);
        const auto* d = std::get_if<juego::DatosInicioSesion>(&leido);
        if (!d || !d->id || *d->id == 0 || *d->id > server::kMaxNumber)
            falla("the game cannot read the login");
    } else if (endpoint == "MejoresPuntajes.php") {
        if (r == "Error" || r == "BAN") return;
        const auto leido = juego::leer_respuesta_mejores_puntajes(r, SIZE_MAX);
        const auto* d = std::get_if<juego::DatosMejoresPuntajes>(&leido);
        if (!d || !d->id || *d->id == 0) falla("the game cannot read the leaderboard");
        if (d->entradas.size() > settings.leaderboard_max_rows) falla("more lines than the server sends");
        for (const auto& e : d->entradas)
            if (!server::is_allowed_name(e.nombre) || !solo_digitos(e.skin) || e.skin.size() > 19 ||
                !server::is_known_skin(std::stoull(e.skin)))
                falla("a line the server refuses");
    } else if (endpoint == "TiempoParaRecompensa.php") {
        if (r == "Error") return;
        if (!solo_digitos(r) || !juego::segundos_para_regalo(r)) falla("the game cannot read the timer");
    } else if (endpoint == "NuevoTiempoRecompensa.php") {
        if (r != "0" && r != "1" && r != "Error") falla("not a claim reply");
    } else if (r != "1" && r != "Error") {
        falla("not a record reply");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Servidor& s = servidor();
    s.empezar();
    std::string_view resto(reinterpret_cast<const char*>(data), size);
    while (!resto.empty()) {
        const std::size_t fin = resto.find('\n');
        const std::string_view linea = resto.substr(0, fin);
        resto = fin == std::string_view::npos ? std::string_view() : resto.substr(fin + 1);
        if (linea.empty()) continue;
        if (linea[0] == '+') {
            if (auto n = server::parse_decimal(linea.substr(1), 1u << 30)) s.ahora += int64_t(*n);
            continue;
        }
        if (linea[0] == '!') {
            std::istringstream palabras{std::string(linea.substr(1))};
            std::vector<std::string> args;
            for (std::string w; palabras >> w;) args.push_back(w);
            if (args.empty() || (args[0] != "ban" && args[0] != "unban")) continue;
            std::ostringstream out, err;
            server::run_admin(s.settings, *s.storage, s.ahora, args, out, err);
            continue;
        }
        const std::size_t espacio = linea.find(' ');
        const std::string_view endpoint = linea.substr(0, espacio);
        const std::string_view cuerpo =
            espacio == std::string_view::npos ? std::string_view() : linea.substr(espacio + 1);
        const auto reply = s.service->handle(endpoint, cuerpo);
        if (!reply) continue;
        revisar(endpoint, cuerpo, *reply, s.settings);
    }
    return 0;
}
