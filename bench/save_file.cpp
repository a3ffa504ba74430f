// The cost of one access to "DoNotErase.bin" on disk: a change of one field (load, write, crash-safe
// save with its flushes) and a read of one field (load only). A change must stay well under 1 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/datos_guardados.h"
#include "support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

using Carpeta = prueba::CarpetaTemporal;

void BM_GuardarUnCampo(benchmark::State& state) {
    Carpeta carpeta;
    rt::DiskStorage storage(carpeta.ruta().string());
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);
    std::uint64_t monedas = 0;
    for (auto _ : state) {
        archivo.modificar(&DatosGuardados::set_TotalDeMonedas, ++monedas);
    }
    if (archivo.leer(&DatosGuardados::TotalDeMonedas) != monedas)
        state.SkipWithError("the last save was lost");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuardarUnCampo)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LeerUnCampo(benchmark::State& state) {
    Carpeta carpeta;
    rt::DiskStorage storage(carpeta.ruta().string());
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);
    for (auto _ : state) {
        benchmark::DoNotOptimize(archivo.leer(&DatosGuardados::TotalDeMonedas));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeerUnCampo)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The save alone, without the load, to show where a change's time goes.
void BM_SoloGuardar(benchmark::State& state) {
    Carpeta carpeta;
    rt::DiskStorage storage(carpeta.ruta().string());
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);
    const auto buffer = storage.load(ArchivoDatosGuardados::kNombreArchivo);
    if (!buffer) {
        state.SkipWithError("no save file");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(storage.save(ArchivoDatosGuardados::kNombreArchivo, *buffer));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoloGuardar)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
