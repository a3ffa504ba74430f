// The whole-level playability search over a large seeded sample of levels, spread over worker
// processes, with the failures reported by the chunk pair where the player was trapped.
//
// Usage: chunks_niveles [--niveles N] [--semilla S] [--procesos P] [--desde I] [--rejilla F]
//   N levels of the sample from index I (1000 from 0), seed S (the tests' seed by default), P
//   worker processes (4), a decision every F frames (4; more asks for a less exact player). Exit
//   status 1 when a level has no way through or a way found does not play again.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jugabilidad.h"

namespace {

constexpr std::uint64_t kSemillaPorDefecto = 20260527;

struct Linea {
    int indice = 0, numero = 0;
    bool superado = false, repetido = false, agotado = false, par_falla_vacia = false,
         par_falla_llena = false;
    int antes = 0, bloque = 0, nodos = 0, desvios = 0;
    double velocidad = 0;
    long long cuadros = 0;
    std::string bloques, causa;
};

// One line per level, tab-separated, so a worker's output is read back field by field.
std::string escribir(int indice, const jugabilidad::Busqueda& b) {
    std::ostringstream o;
    o << indice << '\t' << b.nivel.numero << '\t' << b.r.superado << '\t' << b.repetido << '\t' << b.r.agotado
      << '\t' << b.par_falla_vacia << '\t' << b.par_falla_llena << '\t' << b.antes << '\t' << b.bloque << '\t'
      << b.r.nodos << '\t' << b.r.desvios << '\t' << b.velocidad << '\t' << b.r.cuadros << '\t';
    for (size_t i = 0; i < b.bloques.size(); ++i) o << (i ? "," : "") << b.bloques[i];
    o << '\t' << b.r.causa << '\n';
    return o.str();
}

Linea leer(const std::string& s) {
    Linea l;
    std::istringstream in(s);
    std::string campo;
    std::vector<std::string> c;
    while (std::getline(in, campo, '\t')) c.push_back(campo);
    if (c.size() < 14) return l;
    l.indice = std::stoi(c[0]);
    l.numero = std::stoi(c[1]);
    l.superado = c[2] == "1";
    l.repetido = c[3] == "1";
    l.agotado = c[4] == "1";
    l.par_falla_vacia = c[5] == "1";
    l.par_falla_llena = c[6] == "1";
    l.antes = std::stoi(c[7]);
    l.bloque = std::stoi(c[8]);
    l.nodos = std::stoi(c[9]);
    l.desvios = std::stoi(c[10]);
    l.velocidad = std::stod(c[11]);
    l.cuadros = std::stoll(c[12]);
    l.bloques = c[13];
    l.causa = c.size() > 14 ? c[14] : "";
    return l;
}

void trabajar(int fd, std::uint64_t semilla, int desde, int hasta, int paso, int rejilla) {
    for (int i = desde; i < hasta; i += paso) {
        const std::string s = escribir(i, jugabilidad::buscar_nivel_de_muestra(semilla, i, rejilla));
        for (size_t hecho = 0; hecho < s.size();) {
            const ssize_t n = write(fd, s.data() + hecho, s.size() - hecho);
            if (n <= 0) _exit(2);
            hecho += size_t(n);
        }
    }
    close(fd);
    // No destructors, no leak report: the parent has what it needs.
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    int niveles = 1000, procesos = 4, desde = 0, rejilla = 4;
    std::uint64_t semilla = kSemillaPorDefecto;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--niveles")
            niveles = std::atoi(argv[i + 1]);
        else if (k == "--semilla")
            semilla = std::strtoull(argv[i + 1], nullptr, 10);
        else if (k == "--procesos")
            procesos = std::max(1, std::atoi(argv[i + 1]));
        else if (k == "--desde")
            desde = std::atoi(argv[i + 1]);
        else if (k == "--rejilla")
            rejilla = std::max(4, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const auto inicio = std::chrono::steady_clock::now();

    // The workers are forked before any game exists, so no thread is copied into them.
    std::vector<pollfd> tubos;
    std::vector<pid_t> hijos;
    for (int w = 0; w < procesos; ++w) {
        int fd[2];
        if (pipe(fd) != 0) return 2;
        const pid_t pid = fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            close(fd[0]);
            for (const pollfd& p : tubos) close(p.fd);
            trabajar(fd[1], semilla, desde + w, desde + niveles, procesos, rejilla);
        }
        close(fd[1]);
        tubos.push_back({fd[0], POLLIN, 0});
        hijos.push_back(pid);
    }

    std::vector<Linea> lineas;
    std::vector<std::string> pendiente(tubos.size());
    int abiertos = int(tubos.size());
    while (abiertos > 0) {
        if (poll(tubos.data(), tubos.size(), -1) < 0) return 2;
        for (size_t w = 0; w < tubos.size(); ++w) {
            if (tubos[w].fd < 0 || !(tubos[w].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(tubos[w].fd, buf, sizeof buf);
            if (n <= 0) {
                close(tubos[w].fd);
                tubos[w].fd = -1;
                --abiertos;
                continue;
            }
            pendiente[w].append(buf, size_t(n));
            for (size_t fin; (fin = pendiente[w].find('\n')) != std::string::npos;) {
                lineas.push_back(leer(pendiente[w].substr(0, fin)));
                pendiente[w].erase(0, fin + 1);
                const Linea& l = lineas.back();
                std::fprintf(stderr, "[%zu/%d] level %d (sample %d): %s\n", lineas.size(), niveles, l.numero,
                             l.indice, l.superado ? "through" : "NO WAY THROUGH");
            }
        }
    }
    bool hijos_bien = true;
    for (pid_t pid : hijos) {
        int estado = 0;
        waitpid(pid, &estado, 0);
        hijos_bien &= WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

    // By chunk pair: the levels each trapped, and the speeds.
    struct Par {
        std::vector<int> indices;
        std::set<double> velocidades;
        bool falla_vacia = false, falla_llena = false;
        std::string causa;
    };
    std::map<std::pair<int, int>, Par> pares;
    int superados = 0, bonus = 0, sin_repetir = 0, desvios = 0;
    long long cuadros = 0;
    for (const Linea& l : lineas) {
        cuadros += l.cuadros;
        desvios += l.desvios;
        bonus += l.numero % 10 == 0;
        if (l.superado) {
            ++superados;
            sin_repetir += !l.repetido;
            continue;
        }
        std::printf("level %d (sample %d): no way through%s; chunks %s\n  hit by %s\n", l.numero, l.indice,
                    l.agotado ? " within the search's window" : "", l.bloques.c_str(), l.causa.c_str());
        Par& p = pares[{l.antes, l.bloque}];
        p.indices.push_back(l.indice);
        p.velocidades.insert(l.velocidad);
        p.falla_vacia = l.par_falla_vacia;
        p.falla_llena = l.par_falla_llena;
        if (p.causa.empty()) p.causa = l.causa;
    }
    // What the sample covered: the chunks met and the seams, chunks side by side in a slot and the next.
    std::set<int> ids;
    std::set<std::pair<int, int>> costuras;
    for (const Linea& l : lineas) {
        std::istringstream in(l.bloques);
        int anterior = 0;
        for (std::string campo; std::getline(in, campo, ',');) {
            const int id = std::stoi(campo);
            ids.insert(id);
            if (anterior) costuras.insert({anterior, id});
            anterior = id;
        }
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("\n== failures by chunk pair (chunk before, chunk whose hazard hit) ==\n");
    for (const auto& [k, p] : pares) {
        std::printf("%3d -> %3d: %zu level(s), at speed", k.first, k.second, p.indices.size());
        for (double v : p.velocidades) std::printf(" %.2f", v);
        // Alone at that speed: a pair that fails there too is the chunks' own fault, one that gets
        // through only in the game's context points at the seam, the schedule or the bar.
        std::printf("; the pair alone %s with an empty bar, %s with a full one\n  e.g. %s\n",
                    p.falla_vacia ? "fails" : "gets through", p.falla_llena ? "fails" : "gets through",
                    p.causa.c_str());
    }
    if (pares.empty()) std::printf("none\n");
    std::printf(
        "\n%zu levels searched (%d bonus), seed %llu, from sample %d, a decision every %d frames: %d "
        "through, %zu without a way, %d ways that did not play again, %d replays that strayed; %lld "
        "frames in %.0f s on %d processes\n",
        lineas.size(), bonus, static_cast<unsigned long long>(semilla), desde, rejilla, superados,
        lineas.size() - size_t(superados), sin_repetir, desvios, cuadros, segundos, procesos);
    std::printf("%zu chunk ids met, %zu distinct seams (a chunk and the next one)\n", ids.size(),
                costuras.size());
    const bool bien = hijos_bien && int(lineas.size()) == niveles && superados == niveles &&
                      sin_repetir == 0 && desvios == 0;
    return bien ? 0 : 1;
}
