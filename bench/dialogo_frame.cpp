// One game frame with a full dialogue page open: 194 letters with the wave-and-rainbow effect,
// the panel, the portrait, the name, the end indicator and the prompt over a still room. The CPU
// figure draws into a renderer that measures text like the real one and rasterises nothing; the
// second puts the real renderer on the offscreen driver, waits for the GPU (glFinish) and counts
// the frame's draw calls: the letters share the font's atlas page, so they batch.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/juego.h"
#include "frontend/dialogo.h"
#include "frontend/textbox.h"
#include "runtime/gl_graphics.h"
#include "runtime/graphics_measure.h"
#include "runtime/http.h"
#include "runtime/window.h"
#include "support/carpeta_temporal.h"

namespace {

const std::filesystem::path kRecursos = std::filesystem::path(RUNNER_BINARY_DIR) / "assets";
const char* const kPagina =
    "Esta página llena el panel entero con cerca de doscientas letras, palabras cortas y largas, para ver "
    "que ninguna fila se sale del panel ni de la pantalla y que seis filas caben en el panel. Fin.";

// A room with one speaker whose page is open and complete.
struct PaginaAbierta {
    prueba::CarpetaTemporal carpeta;
    rt::FakeHttpClient red;  // the boot's login reaches no network and is never answered
    std::unique_ptr<juego::Juego> juego;
    int letras = 0;

    explicit PaginaAbierta(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos;
        s.http = &red;
        juego::Configuracion c;
        c.carpeta_datos = carpeta.ruta();
        c.carpeta_recursos = kRecursos;
        c.semilla = 20;
        c.sin_sonido = true;
        juego = std::make_unique<juego::Juego>(s, c);
        juego->arrancar();
    }
    // Called once the renderer can measure the dialogue font.
    void abrir() {
        rt::Engine& e = juego->engine();
        rt::RoomDef sala;
        sala.name = "rm_banco_dialogo";
        e.add_room(sala);
        e.start("rm_banco_dialogo");
        auto& quien = e.create<juego::Personaje1>(150, 320, 0);
        juego::create_dialogue(quien, {kPagina, -1, juego::lista({juego::lista({1, 4})})});
        e.input().touch_down(540, 1500);  // shows the whole page
        juego->paso();
        e.input().touch_up(540, 1500);
        juego->paso();
        letras = e.first<juego::Textbox>()->str_len;
    }
};

bool hay_recursos(benchmark::State& state) {
    if (std::filesystem::exists(kRecursos / "manifest.txt")) return true;
    state.SkipWithError("build the runner_assets target first");
    return false;
}

void BM_PaginaDeDialogoLlena_Cpu(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    rt::MeasuringGraphics graficos;
    PaginaAbierta p(&graficos);
    graficos.attach(&p.juego->engine().assets(), kRecursos);
    p.abrir();
    long antes = graficos.draws;
    for (auto _ : state) p.juego->paso();
    state.SetItemsProcessed(state.iterations() * p.letras);
    state.counters["letters"] = p.letras;
    state.counters["primitives_per_frame"] = double(graficos.draws - antes) / double(state.iterations());
}
BENCHMARK(BM_PaginaDeDialogoLlena_Cpu)->Unit(benchmark::kMicrosecond);

void BM_PaginaDeDialogoLlena_Gl(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string err;
    auto ventana = rt::Window::open(true, "dialogo_frame", &err);
    if (!ventana) {
        state.SkipWithError(("no OpenGL ES context: " + err).c_str());
        return;
    }
    auto gl = std::make_unique<rt::GlGraphics>();
    {
        PaginaAbierta p(gl.get());
        gl->attach(&p.juego->engine().assets(), kRecursos);
        p.abrir();
        for (auto _ : state) {
            p.juego->paso();
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * p.letras);
        state.counters["letters"] = p.letras;
        state.counters["draw_calls"] = double(gl->draw_calls_last_frame());
    }
    gl.reset();
}
BENCHMARK(BM_PaginaDeDialogoLlena_Gl)->Unit(benchmark::kMicrosecond);

}  // namespace
