// Laying a generated level out: 30 chunk ids drawn at random from the filled ones, each laid by
// seleccionar_bloques at its slot, as the run controller does at a level's start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chunks/catalogo.h"
#include "chunks/seleccionar_bloques.h"
#include "core/juego.h"
#include "runtime/engine.h"
#include "runtime/graphics_null.h"
#include "runtime/random.h"
#include "support/carpeta_temporal.h"

namespace {

// Overrides no event: it exists only to be the calling instance that seleccionar_bloques takes as
// its first argument.
class Colocador : public rt::Instance {
    RT_KIND(Colocador, rt::Instance)
};

void BM_Nivel30BloquesAlAzar(benchmark::State& state) {
    prueba::CarpetaTemporal carpeta;
    rt::NullGraphics graficos;
    rt::Services s;
    // The services keep a raw pointer, so graficos is declared before the game and outlives it.
    s.graphics = &graficos;
    juego::Configuracion c;
    c.carpeta_datos = carpeta.ruta();
    c.carpeta_recursos = std::filesystem::path(RUNNER_BINARY_DIR) / "assets";
    c.semilla = 5;
    c.sin_sonido = true;
    auto j = std::make_unique<juego::Juego>(s, c);
    j->arrancar();
    rt::Engine& e = j->engine();
    rt::RoomDef sala;
    sala.name = "rm_banco";
    e.add_room(sala);

    rt::Random azar;
    // Seeded once, outside the loop: iterations lay different levels, yet every run of the
    // benchmark repeats the same sequence.
    azar.seed_with(30);
    long objetos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.start("rm_banco");  // the last level's objects go with the room
        auto& yo = e.create<Colocador>(0, 0, 0);
        std::vector<int> ids(30);
        for (int& id : ids) id = int(azar.irandom_range(chunks::kPrimerId, chunks::kUltimoIdLleno));
        // Taken after yo is created, so the caller is not counted among the level's objects.
        const size_t antes = e.instance_count();
        state.ResumeTiming();
        // Slot k starts at 224 + k * kAnchoBloque, so the thirtieth chunk (k = 29) is laid at 224
        // + 29 * kAnchoBloque.
        int x = 224;
        for (int id : ids) {
            chunks::seleccionar_bloques(yo, x, id);
            x += chunks::kAnchoBloque;
        }
        benchmark::DoNotOptimize(x);
        state.PauseTiming();
        objetos += long(e.instance_count() - antes);
        // The clock must be running again before the next iteration's PauseTiming.
        state.ResumeTiming();
    }
    // Items are the objects created, not chunks or levels.
    state.SetItemsProcessed(objetos);
    state.counters["levels_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects_per_level"] = double(objetos) / double(state.iterations());
    j.reset();
}
BENCHMARK(BM_Nivel30BloquesAlAzar)->Unit(benchmark::kMicrosecond);

}  // namespace
