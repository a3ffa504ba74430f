// Prints the chunk catalogue's figures beside the figures the level design aims for.
// Exit status 1 when a figure misses its target by more than its tolerance without a noted reason.
#include <cstdio>
#include <string>

#include "chunks/cifras.h"

int main() {
    using chunks::informe::comparar;
    std::string seccion;
    int fuera = 0, con_nota = 0;
    for (const auto& f : comparar()) {
        if (f.seccion != seccion) {
            seccion = f.seccion;
            std::printf("\n== %s ==\n%-34s %10s %10s %8s\n", seccion.c_str(), "figure", "catalogue", "target",
                        "");
        }
        const char* estado = f.dentro() ? "ok" : (f.nota.empty() ? "OFF" : "rule");
        std::printf("%-34s %10.6g %10.6g %8s", f.nombre.c_str(), f.valor, f.objetivo, estado);
        if (!f.dentro()) std::printf("  (allowed +-%g)", f.tolerancia);
        std::printf("\n");
        if (!f.nota.empty()) std::printf("%34s   note: %s\n", "", f.nota.c_str());
        if (!f.dentro()) (f.nota.empty() ? fuera : con_nota)++;
    }
    std::printf("\n%d figures off target, %d kept off by a layout rule\n", fuera, con_nota);
    return fuera == 0 ? 0 : 1;
}
