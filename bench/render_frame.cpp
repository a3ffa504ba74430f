// One run frame of 2,500 level sprites through the OpenGL ES renderer on the offscreen driver:
// background layer, the sprites on the world layer, a HUD line of sprite-font text on the overlay.
// Reports the draw calls of a frame; the time per frame includes waiting for the GPU (glFinish).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "runtime/gl_graphics.h"
#include "runtime/room.h"
#include "runtime/window.h"

namespace {

void BM_RenderFrame2500Sprites(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string err;
    auto window = rt::Window::open(true, "render_frame", &err);
    if (!window) {
        state.SkipWithError(("no OpenGL ES context: " + err).c_str());
        return;
    }
    const std::filesystem::path dir = std::filesystem::path(RUNNER_BINARY_DIR) / "assets";
    rt::Assets assets;
    if (auto e = assets.load_file((dir / "manifest.txt").string())) {
        state.SkipWithError(("build the runner_assets target first: " + *e).c_str());
        return;
    }
    auto gl = std::make_unique<rt::GlGraphics>();
    gl->attach(&assets, dir);
    const char* names[] = {"spr_bloques",       "spr_moneda",   "spr_picos",       "spr_captus",
                           "spr_bloque_saltar", "spr_diamante", "spr_caminando_1", "spr_misil"};
    std::vector<rt::AssetId> sprites;
    for (const char* n : names)
        if (rt::AssetId id = assets.sprite(n); id != rt::kNone) sprites.push_back(id);
    if (sprites.empty()) {
        state.SkipWithError("no level sprites in the manifest");
        return;
    }
    rt::BackgroundLayer bg;
    bg.sprite = assets.sprite("spr_fondo_1");
    rt::View view{};
    long calls = 0;
    for (auto _ : state) {
        gl->begin_world(view);
        if (bg.sprite != rt::kNone) gl->draw_background(bg, view);
        for (int i = 0; i < 2500; ++i)
            gl->draw_sprite(sprites[size_t(i) % sprites.size()], i, (i * 16) % 216,
                            (i * 16 / 216 * 16) % 384);
        gl->end_world();
        gl->begin_overlay();
        gl->state.font = assets.sprite_font("fnt_caracteres_v2");
        gl->state.font_is_sprite = true;
        gl->draw_text(40, 40, "3   12,345", 7.5, 7.5);
        gl->end_frame();
        glFinish();
        calls = gl->draw_calls_last_frame();
    }
    state.counters["draw_calls"] = double(calls);
    state.SetItemsProcessed(state.iterations() * 2500);
    gl.reset();
}
BENCHMARK(BM_RenderFrame2500Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
