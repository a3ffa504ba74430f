// The kill test: reference runs, kills at their saves, and the judgement of each file left.
#include "matar_al_guardar.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "core/datos_guardados.h"
#include "core/revision_guardado.h"
#include "datos_de_prueba.h"
#include "proceso.h"
#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/storage.h"

namespace prueba {

namespace fs = std::filesystem;
using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

namespace {

// Every run draws nothing and plays no sound, so a play is the same each time.
const std::vector<std::string> kEntorno = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                           "ALSOFT_DRIVERS=null"};

// What the game's start must never say of a file it was left.
const char* const kArranqueRoto[] = {"could not be loaded", "shorter than its record", "holds no NUL",
                                     "could not be saved", "could not be created"};

// One line of the save journal: "begin|end STEP NAME FINGERPRINT", the save file's only.
struct Linea {
    bool fin;
    // The second field of the journal line. Saves with the same value here count as one change
    // when the reference states are gathered.
    long long frame;
    std::uint64_t huella;
    // Compares all three fields, so a killed run matches its reference only if the kind of line,
    // the frame and the fingerprint agree.
    bool operator==(const Linea&) const = default;
};

// Gives nothing for a line with a missing or non-numeric field, for another file's saves and for
// any first word but "begin" or "end". Callers skip those lines, so unrelated output does not
// count as a save.
std::optional<Linea> leer_linea(const std::string& texto) {
    std::istringstream in(texto);
    std::string que, nombre;
    Linea l{};
    if (!(in >> que >> l.frame >> nombre >> l.huella)) return std::nullopt;
    if (nombre != ArchivoDatosGuardados::kNombreArchivo || (que != "begin" && que != "end"))
        return std::nullopt;
    l.fin = que == "end";
    return l;
}

// Keeps the order of the accepted lines. The killed runs filter theirs through leer_linea too, so
// position k means the same thing in both lists.
std::vector<Linea> leer_diario(const std::vector<std::string>& lineas) {
    std::vector<Linea> out;
    for (const auto& t : lineas)
        if (auto l = leer_linea(t)) out.push_back(*l);
    return out;
}

std::vector<std::string> partir(const std::string& texto) {
    std::vector<std::string> out;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The state of the save file: its fingerprint, or none while there is no file.
using Estado = std::optional<std::uint64_t>;

// Asks whether the file exists before loading it, because a missing file is a valid state (a new
// player before the first save) and an unreadable one is not.
Estado estado_del_archivo(const fs::path& carpeta) {
    rt::DiskStorage disco(carpeta.string());
    if (!disco.exists(ArchivoDatosGuardados::kNombreArchivo)) return std::nullopt;
    auto b = disco.load(ArchivoDatosGuardados::kNombreArchivo);
    // A file that cannot be read is a state no save ever wrote.
    return b ? Estado(b->fingerprint()) : Estado(0);
}

std::string texto(const Estado& e) {
    return e ? std::to_string(*e) : std::string("no file");
}

// Reference and killed runs share this list; only the folder and the journal's destination differ.
// An option given to just one of them could make the two plays diverge.
std::vector<std::string> argumentos(const Partida& p, const fs::path& datos, const std::string& diario) {
    return {"--headless",     "--offline",
            "--monkey",       std::to_string(p.semilla),
            "--frames",       std::to_string(p.frames),
            "--data-dir",     datos.string(),
            "--save-journal", diario};
}

// Wipes the folder first, so that nothing left by an earlier kill reaches the next play and a
// killed run starts from the same files as its reference.
void preparar(const Partida& p, const fs::path& datos) {
    fs::remove_all(datos);
    fs::create_directories(datos);
    if (p.preparar) p.preparar(datos);
}

// One play's reference: its journal and the states it had at the ends of frames.
struct Referencia {
    Partida partida;
    // Taken after the folder is prepared and before the game runs; it has no value when the play
    // starts without a save file.
    Estado inicial;
    std::vector<Linea> diario;
    std::set<Estado> enteros;     // the states at the ends of frames, and the one before the play
    // Holds positions in `diario`, not frames. A kill picks one entry by its order among the
    // "begin" lines.
    std::vector<size_t> inicios;  // the journal's "begin" lines
};

}  // namespace

std::vector<Partida> partidas_que_guardan(std::uint64_t semilla, int cuantas, long long frames) {
    std::vector<Partida> out;
    for (int i = 0; i < cuantas; ++i) {
        Partida p;
        p.semilla = semilla + std::uint64_t(i);
        p.frames = frames;
        // The kinds rotate while the seed grows by one: from seed 5, four plays are new (5), coins
        // (6), invincible (7) and new again (8).
        switch (i % 3) {
            case 0:
                p.nombre = "a new player";
                break;
            case 1:
                p.nombre = "a player with coins and missions to cash";
                p.preparar = [](const fs::path& d) { jugador_con_monedas(d, 2); };
                break;
            default:
                p.nombre = "a player at an invincible level";
                p.preparar = [](const fs::path& d) { jugador_con_monedas(d, 10); };
                break;
        }
        p.nombre += " (seed " + std::to_string(p.semilla) + ")";
        out.push_back(p);
    }
    return out;
}

// Works in three stages: play the references, draw the list of kills, then carry out the kills on
// several threads. The later stages only read the references. Problems go to `fallos` and the work
// carries on, except when no reference saved anything.
ResultadoMuerte matar_al_guardar(const OpcionesMuerte& o) {
    ResultadoMuerte r;
    std::mutex candado;
    // Workers of both parallel stages call this, hence the lock. The lines come in the order the
    // problems are found, not in play or kill order.
    auto fallo = [&](std::string linea) {
        std::lock_guard l(candado);
        r.fallos.push_back(std::move(linea));
    };
    fs::remove_all(o.carpeta);
    fs::create_directories(o.carpeta);
    rt::Assets recursos;
    recursos.load_file((o.recursos / "manifest.txt").string());

    // The references, one play at a time on as many workers.
    std::vector<Referencia> refs(o.partidas.size());
    {
        // Hands out play indices. Each index goes to one worker, so that worker can fill refs[i]
        // without a lock; the vector already has its full size and does not move.
        std::atomic<size_t> siguiente{0};
        std::vector<std::thread> hilos;
        for (int t = 0; t < std::max(1, o.trabajos); ++t)
            hilos.emplace_back([&] {
                for (size_t i; (i = siguiente++) < o.partidas.size();) {
                    Referencia& ref = refs[i];
                    ref.partida = o.partidas[i];
                    const fs::path datos = o.carpeta / ("referencia_" + std::to_string(i));
                    preparar(ref.partida, datos);
                    ref.inicial = estado_del_archivo(datos);
                    const fs::path diario = o.carpeta / ("referencia_" + std::to_string(i) + ".diario");
                    fs::remove(diario);
                    const int estado = ejecutar_hasta_el_fin(
                        o.runner, argumentos(ref.partida, datos, diario.string()), kEntorno,
                        o.carpeta / ("referencia_" + std::to_string(i) + ".log"));
                    // A bad exit is reported, but the journal it left is still used below.
                    if (estado != 0)
                        fallo(ref.partida.nombre + ": the reference run ended with status " +
                              std::to_string(estado));
                    ref.diario = leer_diario(partir(leer_archivo(diario)));
                    // A kill may land before the first save has replaced anything, so the starting
                    // state counts as whole too.
                    ref.enteros.insert(ref.inicial);
                    for (size_t k = 0; k < ref.diario.size(); ++k) {
                        const Linea& l = ref.diario[k];
                        if (!l.fin) {
                            ref.inicios.push_back(k);
                            continue;
                        }
                        // The last save of its frame leaves a whole state.
                        bool ultima = true;
                        // Looks ahead for another "end" in the same frame. If frame 40 saves A and
                        // then B, A is followed by B's "end" and is left out, and only B is
                        // entered. The scan stops at the first line of another frame.
                        for (size_t m = k + 1; m < ref.diario.size() && ref.diario[m].frame == l.frame; ++m)
                            ultima &= !ref.diario[m].fin;
                        if (ultima) ref.enteros.insert(l.huella);
                    }
                    fs::remove_all(datos);
                }
            });
        for (auto& h : hilos) h.join();
    }
    // Plays without a "begin" line are dropped, since there would be no save to choose in them.
    // The pointers stay valid because `refs` is not resized after this.
    std::vector<const Referencia*> con_guardados;
    for (const Referencia& ref : refs) {
        if (ref.inicios.empty()) continue;
        con_guardados.push_back(&ref);
        r.guardados += static_cast<long long>(ref.inicios.size());
    }
    r.referencias = int(con_guardados.size());
    if (con_guardados.empty()) {
        fallo("no play saved anything");
        return r;
    }

    // The kills: a play, one of its saves, and a wait of up to 3 ms from the moment the save begins,
    // so that kills land before, inside and after the write.
    struct Muerte {
        const Referencia* ref;
        size_t inicio;  // which of its "begin" lines
        int espera_us;
    };
    std::vector<Muerte> muertes;
    // All kills are drawn here, on one thread, before the workers start. The same seed and plays
    // therefore give the same list whatever the number of jobs.
    rt::Random azar(o.semilla);
    for (int k = 0; k < o.muertes; ++k) {
        // Kills go round the plays in turn: with three plays and 1000 kills, the first gets 334
        // and the others 333.
        const Referencia* ref = con_guardados[size_t(k) % con_guardados.size()];
        // The first draw chooses the save, the second whether to kill at once, and a third gives
        // the wait otherwise. Braces evaluate left to right, which keeps the order of the draws
        // fixed.
        muertes.push_back({ref, size_t(azar.irandom_range(0, int64_t(ref->inicios.size()) - 1)),
                           int(azar.irandom_range(0, 3) == 0 ? 0 : azar.irandom_range(0, 3000))});
    }

    std::atomic<size_t> siguiente{0};
    std::atomic<int> hechas{0}, danados{0}, divergentes{0};
    std::vector<std::thread> hilos;
    for (int t = 0; t < std::max(1, o.trabajos); ++t)
        hilos.emplace_back([&, t] {
            for (size_t k; (k = siguiente++) < muertes.size();) {
                const Muerte& m = muertes[k];
                const Referencia& ref = *m.ref;
                const std::string quien = ref.partida.nombre + ", kill " + std::to_string(k);
                // One folder per worker is enough, because a worker finishes judging one kill
                // before it prepares the next.
                const fs::path datos = o.carpeta / ("muerte_" + std::to_string(t));
                preparar(ref.partida, datos);

                // The play, killed once it has begun the chosen save.
                std::vector<Linea> vistas;
                {
                    // The journal goes to the child's descriptor 3 instead of a file, so its lines
                    // can be read here while the game is still running.
                    Proceso p(o.runner, argumentos(ref.partida, datos, "/dev/fd/3"), kEntorno,
                              o.carpeta / ("muerte_" + std::to_string(t) + ".log"), true);
                    size_t inicios = 0;
                    bool matado = false;
                    while (auto t_linea = p.linea()) {
                        auto l = leer_linea(*t_linea);
                        if (!l) continue;
                        vistas.push_back(*l);
                        // Counts from zero: with m.inicio = 2 the kill comes at the third "begin".
                        if (!l->fin && inicios++ == m.inicio) {
                            // The game keeps running during this wait, so it may finish the chosen
                            // save and even begin later ones.
                            if (m.espera_us > 0) usleep(useconds_t(m.espera_us));
                            p.matar();
                            matado = true;
                            break;
                        }
                    }
                    // The process must be over before the remaining lines are collected. Those
                    // written between the chosen "begin" and the kill tell which saves finished.
                    p.esperar();
                    for (const auto& t_linea : p.resto())
                        if (auto l = leer_linea(t_linea)) vistas.push_back(*l);
                    if (!matado) {
                        ++divergentes;
                        fallo(quien + ": the play ended before its save " + std::to_string(m.inicio));
                        continue;
                    }
                }
                ++hechas;
                // The killed run must be a prefix of its reference. The size is checked first
                // because this form of std::equal would read past the end of a shorter reference.
                if (vistas.size() > ref.diario.size() ||
                    !std::equal(vistas.begin(), vistas.end(), ref.diario.begin())) {
                    ++divergentes;
                    fallo(quien + ": the killed run's saves differ from its reference's");
                    continue;
                }

                // The file: the last finished save's or the one under way, and a whole state.
                const Estado ahora = estado_del_archivo(datos);
                Estado ultimo = ref.inicial;
                Estado en_curso = ultimo;
                for (const Linea& l : vistas) (l.fin ? ultimo : en_curso) = l.huella;
                // With the last line an "end", no save is under way, and just the finished one is
                // accepted.
                if (!vistas.empty() && vistas.back().fin) en_curso = ultimo;
                std::vector<std::string> males;
                if (ahora != ultimo && ahora != en_curso)
                    males.push_back("the file (" + texto(ahora) + ") is neither the last save's (" +
                                    texto(ultimo) + ") nor the one under way (" + texto(en_curso) + ")");
                else if (!ref.enteros.count(ahora))
                    males.push_back("the file is half a change: a state between two saves of frame " +
                                    std::to_string(vistas.back().frame));

                // The game starts from it, reads it whole and keeps it whole.
                const fs::path arranque = o.carpeta / ("arranque_" + std::to_string(t) + ".log");
                // This start has no random player and no journal; it runs 120 frames on the file
                // exactly as the kill left it.
                const int estado = ejecutar_hasta_el_fin(
                    o.runner, {"--headless", "--offline", "--frames", "120", "--data-dir", datos.string()},
                    kEntorno, arranque);
                const std::string dicho = leer_archivo(arranque);
                if (estado != 0)
                    males.push_back("the game's start ended with status " + std::to_string(estado));
                // An exit status of 0 is not taken as proof that the file was read, so the log is
                // searched for these messages as well.
                for (const char* roto : kArranqueRoto)
                    if (dicho.find(roto) != std::string::npos)
                        males.push_back(std::string("the start says: ") + roto);
                // Checks the file as it stands after the start, including anything that start
                // wrote.
                rt::DiskStorage disco(datos.string());
                if (auto b = disco.load(ArchivoDatosGuardados::kNombreArchivo)) {
                    for (const auto& f : juego::revisar_datos_guardados(*b, recursos))
                        males.push_back("after the start: " + f);
                } else {
                    males.push_back("no save file after the start");
                }
                if (!males.empty()) {
                    // Counts kills, not faults: a file with three faults adds one here and one
                    // line to `fallos`.
                    ++danados;
                    std::string linea = quien + " (save " + std::to_string(m.inicio) + ", +" +
                                        std::to_string(m.espera_us) + " us):";
                    for (const auto& mal : males) linea += " " + mal + ";";
                    fallo(linea);
                }
            }
            fs::remove_all(o.carpeta / ("muerte_" + std::to_string(t)));
        });
    for (auto& h : hilos) h.join();
    // The counters are copied once the workers have been joined, so the totals are final.
    r.muertes = hechas;
    r.danados = danados;
    r.divergentes = divergentes;
    return r;
}

}  // namespace prueba
