// jugador_al_azar: the random player's long run (see README). Prints the record and exits 1 when a
// run failed, a sanitizer spoke, a save broke a rule or a room was a dead end.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "argumentos.h"
#include "jugador_al_azar.h"

using prueba::numero;

int main(int argc, char** argv) {
    prueba::OpcionesAlAzar o;
    o.runner = RUNNER_GAME_BINARY;
    o.servidor = RUNNER_SERVER_BINARY;
    o.carpeta = "/tmp/jugador_al_azar";
    std::uint64_t semilla = 1;
    int cuantas = 20, cada_dibujo = 10, trabajos = 6;
    long long frames = 50000, frames_dibujados = 5000;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (a == "--seed")
            ok = ok && numero(v, semilla);
        else if (a == "--runs")
            ok = ok && numero(v, cuantas);
        else if (a == "--frames")
            ok = ok && numero(v, frames);
        else if (a == "--drawn-frames")
            ok = ok && numero(v, frames_dibujados);
        else if (a == "--draw-every")
            ok = ok && numero(v, cada_dibujo);
        else if (a == "--jobs")
            ok = ok && numero(v, trabajos);
        else if (a == "--folder")
            o.carpeta = v ? v : "";
        else if (a == "--runner")
            o.runner = v ? v : "";
        else if (a == "--server")
            o.servidor = v ? v : "";
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: jugador_al_azar [--seed S] [--runs N] [--frames N] [--drawn-frames N]\n"
                         "                       [--draw-every K] [--jobs J] [--folder DIR] [--runner BIN] "
                         "[--server BIN]\n");
            return 2;
        }
        ++i;
    }
    o.trabajos = trabajos;
    o.corridas = prueba::corridas(semilla, cuantas, frames, cada_dibujo);
    // The software rasteriser is slow: the runs that draw play fewer frames.
    for (auto& c : o.corridas)
        if (c.dibuja) c.frames = frames_dibujados;
    const prueba::ResultadoAlAzar r = prueba::jugar_al_azar(o);
    std::cout << r.informe();
    const bool limpio = r.fallos.empty() && r.sanitizadores == 0 && r.guardados_rotos == 0 &&
                        r.ilegibles == 0 && r.callejones.empty() && r.varios_guardados_por_frame.empty();
    return limpio ? 0 : 1;
}
