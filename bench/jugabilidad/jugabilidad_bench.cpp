// The playability search's cost: one search is one chunk at one speed, from a new game to the way
// through, over chunks of every family, and the tutorial level at its own speeds.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "jugabilidad.h"

namespace {

// Breathers, single designs, variant runs, the diamond pit, cannon stacks and the late set.
constexpr int kMuestra[] = {1, 4, 7, 39, 65, 120, 170, 197, 226, 252, 254, 263, 293, 303, 315};

void BM_BuscarBloque(benchmark::State& state) {
    const double velocidad = state.range(0) == 0 ? 1.25 : 2.25;
    std::int64_t cuadros = 0, busquedas = 0;
    for (auto _ : state) {
        for (int id : kMuestra) {
            jugabilidad::Opciones o;
            o.municion_llena = false;
            const jugabilidad::Resultado r = jugabilidad::buscar_bloque(id, velocidad, o);
            benchmark::DoNotOptimize(r.superado);
            cuadros += r.cuadros;
            ++busquedas;
        }
    }
    state.SetItemsProcessed(busquedas);
    state.counters["frames"] = benchmark::Counter(double(cuadros), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuscarBloque)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuscarNivel1(benchmark::State& state) {
    std::int64_t cuadros = 0;
    for (auto _ : state) {
        jugabilidad::Opciones o;
        o.municion_llena = false;
        const jugabilidad::Resultado r = jugabilidad::buscar_nivel_1(o);
        benchmark::DoNotOptimize(r.superado);
        cuadros += r.cuadros;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames"] = benchmark::Counter(double(cuadros), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuscarNivel1)->Unit(benchmark::kMillisecond);

}  // namespace
