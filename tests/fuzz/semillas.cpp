// Writes the seed save files of the save-file target into a folder: files as the game writes them
// (a new one, one in play, an old one from before the missions, a banned player's) cut to the
// record's length, the rest of a real file being zeros that are never read, and two cut short.
// Made at each run, they follow the record as the game now writes it; corpus/datos_guardados keeps
// files of an earlier writer, which players still have.
//   fuzz_semillas FOLDER
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "runtime/log.h"
#include "runtime/storage.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

bool escribir(const std::string& carpeta, const char* nombre,
              const std::function<void(DatosGuardados&)>& preparar,
              std::uint64_t largo = ArchivoDatosGuardados::kTamanoRegistro) {
    rt::MemoryStorage almacen;
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(almacen, log);
    if (preparar) archivo.modificar(preparar);
    const rt::ByteBuffer* b = almacen.file(ArchivoDatosGuardados::kNombreArchivo);
    if (!b) return false;
    std::vector<std::uint8_t> bytes(b->head().begin(), b->head().end());
    bytes.resize(largo, 0);
    std::ofstream out(carpeta + "/" + nombre, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

void en_juego(DatosGuardados& d) {
    d.set_ID(4503599627370497u);
    d.set_TotalDeMonedas(12345);
    d.set_MejorPuntajePersonal(880);
    d.set_PuntajeDeTemporada(2400);
    d.set_NombreDeUsuario("Ana            ");
    d.set_Tutorial(1);
    d.set_NivelActual(12);
    for (int n = 1; n <= 12; ++n) d.set_Nivel(n, 1);
    for (int k = 1; k <= 10; ++k) d.set_CantidadDeBoosterDisponible(k, std::uint64_t(k));
    d.set_UltimaVezQueSeUsoElBooster(1, 1);
    d.set_UltimaVezQueSeUsoElBooster(3, 1);
    for (int s : {1, 2, 3, 51}) d.set_Skin(s, 1);
    d.set_SkinActual(3);
    d.set_GenerarNivel(1);
    d.set_FondoActual(2);
    for (int i = 0; i < 26; ++i) d.set_Bloque(i, std::uint16_t(1 + (i * 37) % 315));
    const int filas[] = {3, 7, 1, 5};
    for (int f = 0; f < 4; ++f) d.set_MisionActual(f, std::uint8_t(filas[f]));
    d.set_SiguienteMision(7);
    d.set_ProgresoDeMision(3, 4);
    d.set_MisionCumplida(1, 1);
    d.set_DificultasDeMision(5, 2);
    d.set_TutorialMisiones(1);
    d.set_TutorialDeBoosters(1);
}

void antiguo(DatosGuardados& d) {
    d.set_Tutorial(1);
    for (int f = 0; f < 5; ++f) d.set_MisionActual(f, 0);
    d.set_SiguienteMision(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_semillas FOLDER\n");
        return 2;
    }
    const std::string carpeta = argv[1];
    const bool ok = escribir(carpeta, "nuevo", {}) && escribir(carpeta, "en_juego", en_juego) &&
                    escribir(carpeta, "antiguo", antiguo) &&
                    escribir(carpeta, "baneado", [](DatosGuardados& d) { d.set_UsuarioBaneado(1); }) &&
                    escribir(carpeta, "corto_en_el_nombre", en_juego, 40) &&
                    escribir(carpeta, "corto_en_los_boosters", en_juego, 20100);
    if (!ok) std::fprintf(stderr, "fuzz_semillas: cannot write the seeds into %s\n", carpeta.c_str());
    return ok ? 0 : 1;
}
