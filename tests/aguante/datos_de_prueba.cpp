// Save files made for the endurance tools, through the record's own accessors.
#include "datos_de_prueba.h"

#include <string>

#include "core/datos_guardados.h"
#include "runtime/log.h"
#include "runtime/storage.h"

namespace prueba {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// Writes and reads a data folder's save file through ArchivoDatosGuardados, with storage and log
// objects that last only for the call. The writer makes its changes in a single modificar call and
// sets levels 2 to nivel, so a nivel of 1 sets none.
void jugador_con_monedas(const std::filesystem::path& datos, std::int64_t nivel) {
    rt::DiskStorage disco(datos.string());
    rt::DebugLog log;
    ArchivoDatosGuardados(disco, log).modificar([&](DatosGuardados& d) {
        d.set_TotalDeMonedas(60000);
        // Four letters and 11 spaces make a name 15 characters long.
        d.set_NombreDeUsuario("Dino" + std::string(11, ' '));
        d.set_Tutorial(1);
        for (std::int64_t n = 2; n <= nivel; ++n) d.set_Nivel(n, 1);
        d.set_NivelActual(nivel);
        for (std::int64_t k = 1; k <= 10; ++k) d.set_CantidadDeBoosterDisponible(k, 0);
        for (std::int64_t tipo : {0, 2}) {
            d.set_MisionCumplida(tipo, 1);
            d.set_ProgresoDeMision(tipo, 30);
        }
    });
}

std::uint64_t id_del_jugador(const std::filesystem::path& datos) {
    rt::DiskStorage disco(datos.string());
    rt::DebugLog log;
    // Answers 0 for a folder without a save file, before a record is opened.
    if (!disco.exists(ArchivoDatosGuardados::kNombreArchivo)) return 0;
    return ArchivoDatosGuardados(disco, log).leer(&DatosGuardados::ID);
}

}  // namespace prueba
