// A generated level of 30 chunks played for 60 simulated seconds, headless: the game's whole
// frame (every event, motion, collisions and the draw calls the game makes) with nobody touching
// the screen. The CPU figure draws into a renderer that takes the draws and rasterises nothing;
// the second benchmark puts the real renderer on the offscreen driver to count its draw calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/juego.h"
#include "run/control_juego.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/graphics_null.h"
#include "runtime/window.h"
#include "support/carpeta_temporal.h"

namespace {

constexpr int kNivel = 21;  // 30 chunks, not a bonus level
constexpr int kFrames = 60 * 60;

const std::filesystem::path kRecursos = std::filesystem::path(RUNNER_BINARY_DIR) / "assets";

// A fresh data folder, so the level is drawn anew from the fixed seed: every run plays the same one.

using Carpeta = prueba::CarpetaTemporal;

struct Partida {
    Carpeta carpeta;
    std::unique_ptr<juego::Juego> juego;

    explicit Partida(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos;
        juego::Configuracion c;
        c.carpeta_datos = carpeta.ruta();
        c.carpeta_recursos = kRecursos;
        c.semilla = 21;
        c.sin_sonido = true;
        juego = std::make_unique<juego::Juego>(s, c);
        juego->arrancar();
        juego->estado().nivelActual = kNivel;
        juego->engine().start("rm_nivel_procedural");
        // Nobody plays, so the last life goes within a few hundred frames, and a lost run stops
        // the world under the revive offer. A player who cannot be hurt keeps the level scrolling
        // its whole minute, which is the frame this measures.
        juego->estado().invencibilidad = true;
    }
};

bool hay_recursos(benchmark::State& state) {
    if (std::filesystem::exists(kRecursos / "manifest.txt")) return true;
    state.SkipWithError("build the runner_assets target first");
    return false;
}

void BM_NivelDe30Bloques60Segundos_Cpu(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    rt::NullGraphics graficos;
    long dibujos = 0, instancias = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto partida = std::make_unique<Partida>(&graficos);
        instancias = long(partida->juego->engine().instance_count());
        graficos.draws = 0;
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) partida->juego->paso();
        state.PauseTiming();
        dibujos = graficos.draws;
        partida.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] = benchmark::Counter(
        double(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    state.counters["primitives_per_frame"] = double(dibujos) / kFrames;
    state.counters["instances_at_start"] = double(instancias);
}
BENCHMARK(BM_NivelDe30Bloques60Segundos_Cpu)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_NivelDe30Bloques60Segundos_Gl(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string err;
    auto ventana = rt::Window::open(true, "run_frame", &err);
    if (!ventana) {
        state.SkipWithError(("no OpenGL ES context: " + err).c_str());
        return;
    }
    long llamadas = 0, maximo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto gl = std::make_unique<rt::GlGraphics>();
        auto partida = std::make_unique<Partida>(gl.get());
        gl->attach(&partida->juego->engine().assets(), kRecursos);
        llamadas = maximo = 0;
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            partida->juego->paso();
            llamadas += gl->draw_calls_last_frame();
            maximo = std::max(maximo, gl->draw_calls_last_frame());
        }
        state.PauseTiming();
        partida.reset();
        gl.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["draw_calls_per_frame"] = double(llamadas) / kFrames;
    state.counters["draw_calls_most"] = double(maximo);
}
BENCHMARK(BM_NivelDe30Bloques60Segundos_Gl)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
