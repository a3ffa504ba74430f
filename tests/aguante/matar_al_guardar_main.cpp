// matar_al_guardar: the kill test's long run (see README). Prints the figures and every damaged
// file, and exits 1 when a file was damaged or a run could not be judged.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "argumentos.h"
#include "matar_al_guardar.h"

using prueba::numero;

// Reads flag and value pairs over a set of defaults, draws the plays, hands them to the kill run
// and turns its counts into text and an exit status. The plays are drawn only after the loop,
// because they depend on the seed, play count and frames it reads. A command line it cannot read
// ends with status 2 before any play is drawn.
int main(int argc, char** argv) {
    prueba::OpcionesMuerte o;
    o.runner = RUNNER_GAME_BINARY;
    o.recursos = std::filesystem::path(RUNNER_BINARY_DIR) / "assets";
    o.carpeta = "/tmp/matar_al_guardar";
    o.trabajos = 6;
    std::uint64_t semilla_partidas = 1;
    int partidas = 12;
    long long frames = 30000;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // A flag with nothing after it fails here, even a known one, and the && below then keeps
        // numero() from getting the null pointer.
        bool ok = v != nullptr;
        if (a == "--kills")
            ok = ok && numero(v, o.muertes);
        else if (a == "--plays")
            ok = ok && numero(v, partidas);
        else if (a == "--frames")
            ok = ok && numero(v, frames);
        else if (a == "--seed")
            ok = ok && numero(v, semilla_partidas);
        else if (a == "--jobs")
            ok = ok && numero(v, o.trabajos);
        else if (a == "--folder")
            o.carpeta = v ? v : "";
        else if (a == "--runner")
            o.runner = v ? v : "";
        else
            ok = false;
        if (!ok) {
            std::fprintf(
                stderr,
                "usage: matar_al_guardar [--kills N] [--plays N] [--frames N] [--seed S] [--jobs J]\n"
                "                        [--folder DIR] [--runner BIN]\n");
            return 2;
        }
        // Steps over the value, so the loop's own increment lands on the next flag.
        ++i;
    }
    // Seed 1 gives 7919 here, while the plays are drawn from the plain 1.
    o.semilla = semilla_partidas * 7919;
    o.partidas = prueba::partidas_que_guardan(semilla_partidas, partidas, frames);
    const prueba::ResultadoMuerte r = prueba::matar_al_guardar(o);
    std::cout << "plays " << partidas << " (" << r.referencias << " saved), saves in the references "
              << r.guardados << "\nkills " << r.muertes << ", damaged files " << r.danados
              << ", runs that could not be judged " << r.divergentes << "\n";
    for (const auto& f : r.fallos) std::cout << "  " << f << "\n";
    // Fewer kills than asked for also give status 1.
    return r.danados == 0 && r.divergentes == 0 && r.muertes == o.muertes ? 0 : 1;
}
