// The random player's long run: the servers, the runs a few at a time, and their records added up.
#include "jugador_al_azar.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "datos_de_prueba.h"
#include "online/servidor_local.h"
#include "proceso.h"

namespace prueba {

namespace fs = std::filesystem;

namespace {

// Plays the game with random input in many runner processes, a few at a time, and adds their
// reports into one result. corridas plans the runs; jugar_al_azar starts two local servers and a
// set of threads that take runs from a shared counter and play each in one or more sessions on its
// own data folder. After a session its log is searched for the sanitizer texts below and
// sumar_informe adds its report, under one mutex. informe turns the totals into text.
const char* const kSanitizadores[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                      "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer"};

// There is no default case, so a new Inicio needs its own case here or it is reported with an
// empty name.
const char* nombre(Corrida::Inicio i) {
    switch (i) {
        case Corrida::Inicio::Nuevo:
            return "new player";
        case Corrida::Inicio::ConMonedas:
            return "player with coins";
        case Corrida::Inicio::Invencible:
            return "invincible level";
        case Corrida::Inicio::Actualizar:
            return "update demanded";
        case Corrida::Inicio::Baneado:
            return "banned";
    }
    return "";
}

// Adds one run's report (runner --monkey-report) to the record.
void sumar_informe(const std::string& texto, std::uint64_t semilla, bool dibuja, ResultadoAlAzar& r) {
    std::istringstream in(texto);
    // The first word of a line picks its fields, and lines with another first word are skipped.
    // The strings a to e only swallow the labels between the numbers, and a number that is absent
    // adds 0.
    for (std::string linea; std::getline(in, linea);) {
        std::istringstream l(linea);
        std::string que;
        l >> que;
        std::string a, b, c, d, e;
        std::uint64_t n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0;
        if (que == "frames") {
            l >> n1;
            r.frames += n1;
            if (dibuja) r.frames_dibujados += n1;
        } else if (que == "restarts") {
            l >> n1;
            r.reinicios += n1;
        } else if (que == "room") {
            std::string sala;
            l >> sala >> a >> n1 >> b >> n2 >> c >> n3;
            Sala& s = r.salas[sala];
            s.entradas += n1;
            s.frames += n2;
            // Entries and frames add up over the runs, but this is a maximum: stays of 400 and 250
            // leave 400.
            s.mas_larga = std::max(s.mas_larga, n3);
        } else if (que == "dead_end") {
            std::string sala;
            l >> sala >> a >> n1;
            r.callejones.push_back(sala + " (seed " + std::to_string(semilla) + ", entered at frame " +
                                   std::to_string(n1) + ")");
        } else if (que == "saves") {
            l >> n1 >> a >> n2 >> b >> n3;
            r.guardados += n1;
            r.guardados_rotos += n2;
            r.ilegibles += n3;
        } else if (que == "several_saves_in_a_frame") {
            std::string sala;
            l >> sala >> n1;
            r.varios_guardados_por_frame[sala] += n1;
        } else if (que == "network") {
            l >> a >> n1 >> b >> n2 >> c >> n3 >> d >> n4 >> e >> n5;
            r.envios += n1;
            r.rechazados += n2;
            r.lentos += n3;
            r.basura += n4;
            r.cortes += n5;
        }
    }
}

}  // namespace

// Run i gets the seed semilla + i. The seeds must differ within a batch, because jugar_al_azar
// names data folders, reports and logs after them.
std::vector<Corrida> corridas(std::uint64_t semilla, int cuantas, long long frames, int cada_dibujo) {
    // Most start as a player does; every tenth meets an update demand and every tenth is banned.
    static constexpr Corrida::Inicio kTurnos[] = {Corrida::Inicio::Nuevo,      Corrida::Inicio::ConMonedas,
                                                  Corrida::Inicio::Invencible, Corrida::Inicio::Nuevo,
                                                  Corrida::Inicio::ConMonedas, Corrida::Inicio::Actualizar,
                                                  Corrida::Inicio::Invencible, Corrida::Inicio::ConMonedas,
                                                  Corrida::Inicio::Nuevo,      Corrida::Inicio::Baneado};
    std::vector<Corrida> out;
    for (int i = 0; i < cuantas; ++i) {
        Corrida c;
        c.semilla = semilla + std::uint64_t(i);
        c.frames = frames;
        // The starts repeat every ten runs: run 5 meets the update demand, run 9 is banned, and
        // run 10 begins again as a new player.
        c.inicio = kTurnos[size_t(i) % std::size(kTurnos)];
        // The run that draws moves by one in each block of `cada_dibujo`, so that the drawn runs
        // take turns at the starts too.
        c.dibuja = cada_dibujo > 0 && (i + i / cada_dibujo) % cada_dibujo == cada_dibujo - 1;
        // With cada_dibujo at 5 the drawn runs are 4, 8, 12, 16 and 20, which have five different
        // starts; a plain every fifth would meet only two. Zero or less draws none.
        out.push_back(c);
    }
    return out;
}

ResultadoAlAzar jugar_al_azar(const OpcionesAlAzar& o) {
    ResultadoAlAzar r;
    std::mutex candado;
    // Deletes the whole folder with what earlier batches left in it, so it must hold nothing else
    // of use.
    fs::remove_all(o.carpeta);
    fs::create_directories(o.carpeta);

    // The daily gift comes back every 20 seconds, so the random player meets the daily wheel often.
    CarpetaTemporal base_normal, base_actualizar;
    ServidorLocal normal(base_normal, {"RUNNER_SERVER_GIFT_INTERVAL=20"});
    // The update demand is a setting of the server as a whole, so the runs that meet it need a
    // second one; the rest share the first.
    ServidorLocal actualizar(base_actualizar, {"RUNNER_SERVER_MUST_UPDATE=older, 99.99.99"});
    // Returns before a thread exists, with the reason as the only entry in fallos.
    if (!normal.ok() || !actualizar.ok()) {
        r.fallos.push_back("a web server did not start: " + normal.linea_de_inicio() + " / " +
                           actualizar.linea_de_inicio());
        return r;
    }

    std::atomic<size_t> siguiente{0};
    std::vector<std::thread> hilos;
    for (int t = 0; t < std::max(1, o.trabajos); ++t)
        hilos.emplace_back([&] {
            // The atomic increment hands out each index once: with three runs and two threads, 0,
            // 1 and 2 are played and 3 and 4 end the loops.
            for (size_t i; (i = siguiente++) < o.corridas.size();) {
                const Corrida& c = o.corridas[i];
                const std::string s = std::to_string(c.semilla);
                // The sessions of a run share this folder, so the player id and progress saved by
                // one are there for the next.
                const fs::path datos = o.carpeta / ("datos_" + s);
                fs::create_directories(datos);
                if (c.inicio == Corrida::Inicio::ConMonedas) jugador_con_monedas(datos, 2);
                const ServidorLocal& servidor = c.inicio == Corrida::Inicio::Actualizar ? actualizar : normal;
                std::vector<std::string> entorno = {
                    "RUNNER_GAME_SERVER=" + servidor.direccion(),
                    std::string("RUNNER_GAME_PASSWORD=") + kClaveServidor, "SDL_AUDIODRIVER=dummy",
                    "ALSOFT_DRIVERS=null", c.dibuja ? "SDL_VIDEODRIVER=offscreen" : "SDL_VIDEODRIVER=dummy",
                    // The software rasteriser would otherwise take every core of the machine.
                    "LP_NUM_THREADS=2"};
                // A banned player plays short sessions until the server has given it an id (the
                // login can fail or come late on the flaky network, the more so on a busy machine),
                // and the rest banned. The last quarter is kept back, so an id that only comes in
                // the last try still leaves a session to meet the ban in.
                const bool a_banear = c.inicio == Corrida::Inicio::Baneado;
                bool baneado = false;
                bool jugado_baneado = false;
                long long restantes = c.frames;
                // Only a run to be banned is split; the others spend all their frames in session
                // 0.
                for (int k = 0; restantes > 0; ++k) {
                    long long frames = restantes;
                    if (a_banear && !baneado) {
                        // For 8000 frames a try is 1000 and the reserve 2000: up to six tries,
                        // then the last 2000 in one session. A ban after the first try gives the
                        // next session all 7000 left. The minimum of 1 matters below 8 frames,
                        // where a try of 0 would keep the loop from ending.
                        const long long intento = std::max(1LL, c.frames / 8);
                        const long long reserva = std::max(1LL, c.frames / 4);
                        frames = restantes > reserva ? std::min(restantes - reserva, intento) : restantes;
                    }
                    // Read before this session's own attempt at a ban, so it becomes true only
                    // when a session starts already banned.
                    jugado_baneado |= baneado;
                    restantes -= frames;
                    const std::string n = s + "_" + std::to_string(k);
                    const fs::path informe = o.carpeta / ("informe_" + n + ".txt");
                    const fs::path salida = o.carpeta / ("salida_" + n + ".log");
                    // Later sessions append their number to the seed's digits, so seed 12 goes on
                    // as 121 and 122 and does not repeat the input of its first session.
                    std::vector<std::string> args = {"--headless",
                                                     "--monkey",
                                                     s + (k == 0 ? "" : std::to_string(k)),
                                                     "--frames",
                                                     std::to_string(frames),
                                                     "--data-dir",
                                                     datos.string(),
                                                     "--monkey-report",
                                                     informe.string()};
                    if (c.inicio == Corrida::Inicio::Invencible && k == 0) {
                        args.push_back("--start-level");
                        args.push_back("10");
                    }
                    // Waits for the process without holding the mutex, which is what lets the runs
                    // go side by side.
                    const int estado = ejecutar_hasta_el_fin(o.runner, args, entorno, salida);
                    const std::string dicho = leer_archivo(salida);
                    bool sanitizado = false;
                    for (const char* patron : kSanitizadores)
                        sanitizado |= dicho.find(patron) != std::string::npos;
                    // Held to the end of this session's pass, since r is shared by the threads;
                    // the ban commands therefore go to the server one at a time as well.
                    std::lock_guard l(candado);
                    // Added once per run and not per session, because informe prints the size of
                    // this list as the number of runs.
                    if (k == 0) r.semillas.push_back(c.semilla);
                    if (sanitizado) ++r.sanitizadores;
                    if (estado != 0)
                        r.fallos.push_back("seed " + s + " (" + nombre(c.inicio) + ", session " +
                                           std::to_string(k) + "): status " + std::to_string(estado) +
                                           ", see " + salida.string());
                    sumar_informe(leer_archivo(informe), c.semilla, c.dibuja, r);
                    if (a_banear && !baneado) {
                        // An id of 0 means the server has not given one yet. That counts as a
                        // failure only when no frames remain; a ban refused for a known id is
                        // recorded at once.
                        const std::uint64_t id = id_del_jugador(datos);
                        std::string dicho_admin;
                        if (id != 0 && normal.admin({"ban", std::to_string(id)}, dicho_admin) == 0)
                            baneado = true;
                        else if (id != 0 || restantes == 0)
                            r.fallos.push_back("seed " + s + ": the player could not be banned (id " +
                                               std::to_string(id) + "): " + dicho_admin);
                    }
                }
                // Catches a ban that worked but came when no frames were left, so that no session
                // met it.
                if (a_banear && baneado && !jugado_baneado)
                    r.fallos.push_back("seed " + s + ": banned only after its last session");
                // What is left of a run that went well is only its record.
                fs::remove_all(datos);
            }
        });
    // The threads use r, the mutex, the counter and the servers by reference, so they must all end
    // before this function returns.
    for (auto& h : hilos) h.join();
    return r;
}

// Dead ends and failed runs print their count even at 0, with the entries indented below; rooms
// without several saves in a frame get no line.
std::string ResultadoAlAzar::informe() const {
    std::ostringstream out;
    out << "frames " << frames << " (through the real renderer " << frames_dibujados << "), runs "
        << semillas.size() << ", restarts of the game " << reinicios << "\n";
    out << "rooms (entries, frames, longest stay):\n";
    for (const auto& [nombre, s] : salas)
        out << "  " << nombre << " " << s.entradas << " " << s.frames << " " << s.mas_larga << "\n";
    out << "dead ends " << callejones.size() << "\n";
    for (const auto& c : callejones) out << "  " << c << "\n";
    out << "saves checked " << guardados << ", breaking a rule " << guardados_rotos << ", unreadable "
        << ilegibles << "\n";
    for (const auto& [sala, n] : varios_guardados_por_frame)
        out << "  frames with several saves in " << sala << ": " << n << "\n";
    out << "network posts " << envios << ", refused " << rechazados << ", slowed " << lentos << ", junk "
        << basura << ", connection drops " << cortes << "\n";
    out << "runs with a sanitizer report " << sanitizadores << "\n";
    out << "failed runs " << fallos.size() << "\n";
    for (const auto& f : fallos) out << "  " << f << "\n";
    return out.str();
}

}  // namespace prueba
