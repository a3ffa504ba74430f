// runner: the game binary. Opens a window, or runs headless from the command line for smoke tests
// and for checking a screen (see the README for the flags).
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/juego.h"
#include "run/control_juego.h"
#include "runtime/dialogs.h"
#include "runtime/dialogs_sdl.h"
#include "runtime/gl_graphics.h"
#include "runtime/graphics_measure.h"
#include "runtime/particle_world.h"
#include "runtime/room_test.h"
#include "runtime/script.h"
#include "runtime/system_services_overlay.h"
#include "runtime/system_services_room.h"
#include "runtime/system_services_sdl.h"
#include "runtime/window.h"

namespace {

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: until the game ends
    std::string data_dir;
    uint64_t seed = 0;
    std::string script;
    std::string screenshot;
    int start_level = 0;
    bool room_test = false;
    bool services_test = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: runner [--headless] [--frames N] [--data-dir DIR] [--seed N] [--script FILE]\n"
                 "              [--screenshot FILE.png] [--start-level N] [--room-test]\n"
                 "              [--services-test]\n");
}

template <class T>
bool parse_number(const char* s, T& out) {
    auto end = s + std::strlen(s);
    auto r = std::from_chars(s, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!(v = value()) || !parse_number(v, o.frames) || o.frames < 0) return false;
        } else if (a == "--data-dir") {
            if (!(v = value())) return false;
            o.data_dir = v;
        } else if (a == "--seed") {
            if (!(v = value()) || !parse_number(v, o.seed)) return false;
        } else if (a == "--script") {
            if (!(v = value())) return false;
            o.script = v;
        } else if (a == "--screenshot") {
            if (!(v = value())) return false;
            o.screenshot = v;
        } else if (a == "--start-level") {
            if (!(v = value()) || !parse_number(v, o.start_level) || o.start_level < 1) return false;
        } else if (a == "--room-test") {
            o.room_test = true;
        } else if (a == "--services-test") {
            o.services_test = true;
        } else {
            std::fprintf(stderr, "runner: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// The application's storage folder: SDL's per-user preference folder unless --data-dir names one.
std::filesystem::path storage_folder(const std::string& flag) {
    if (!flag.empty()) return flag;
    if (char* pref = SDL_GetPrefPath("runner", "runner")) {
        std::filesystem::path out(pref);
        SDL_free(pref);
        return out;
    }
    return "runner-data";
}

// Platform services: the window's events, with a desktop dialog's typing (and its Enter, Escape
// and Backspace) taken by the dialog while one is open.
bool pump_window(rt::Window& window, rt::DesktopDialogs* dialogs, rt::Input& input) {
    if (!dialogs || !dialogs->captures_input()) return window.pump(input);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            open = false;
        else if (!rt::dialogs_handle_sdl_event(*dialogs, e))
            window.handle(e, input);
    }
    return open;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        usage();
        return 2;
    }
    rt::InputScript script;
    if (!opt.script.empty()) {
        if (auto err = script.load_file(opt.script)) {
            std::fprintf(stderr, "runner: %s\n", err->c_str());
            return 2;
        }
    }
    juego::Configuracion config;
    config.carpeta_datos = storage_folder(opt.data_dir);
    config.carpeta_recursos = RUNNER_DEFAULT_ASSET_DIR;
    config.semilla = opt.seed;
    config.sin_sonido = opt.headless;
    std::error_code ec;
    std::filesystem::create_directories(config.carpeta_datos, ec);
    if (ec) {
        std::fprintf(stderr, "runner: cannot create data folder %s: %s\n", config.carpeta_datos.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // The picture: a window, or the offscreen driver headless. Without any GL context a headless
    // run still plays, drawing nothing.
    std::string gl_error;
    std::unique_ptr<rt::Window> window = rt::Window::open(opt.headless, "runner", &gl_error);
    if (!window && !opt.headless) {
        std::fprintf(stderr, "runner: %s\n", gl_error.c_str());
        return 1;
    }
    if (!window)
        std::fprintf(stderr, "runner: no OpenGL ES context (%s); drawing nothing\n", gl_error.c_str());
    std::unique_ptr<rt::GlGraphics> gl;
    rt::MeasuringGraphics measuring;
    if (window) gl = std::make_unique<rt::GlGraphics>();
    rt::ParticleWorld particles;
    rt::Services services;
    services.graphics = gl ? static_cast<rt::Graphics*>(gl.get()) : &measuring;
    services.particles = &particles;
    // Platform services: links open the browser in a window; vibration through SDL haptics.
    config.con_ventana = window && !window->headless();
    std::unique_ptr<rt::Vibrator> vibrator;
    if (config.con_ventana && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) vibrator = rt::open_sdl_vibrator();
    config.vibrador = vibrator.get();

    juego::Juego game(services, config);
    rt::Engine& engine = game.engine();
    if (gl) gl->attach(&engine.assets(), config.carpeta_recursos);
    measuring.attach(&engine.assets(), config.carpeta_recursos);
    particles.set_assets(&engine.assets());
    engine.log().set_echo(true);
    if (rt::DesktopDialogs* d = game.dialogos_de_escritorio(); d && window)
        rt::dialogs_use_sdl_text_input(*d);
    game.arrancar();
    // The boot room has run its start-up: begin the run as a start button would.
    if (opt.start_level > 0) juego::comenzar_partida(game, opt.start_level);
    if (opt.room_test) {
        engine.add_room(rt::room_test(
            {"spr_fondo_1", "spr_caminando_1", "spr_bloques", "spr_moneda", "spr_particula_accion_exitosa"}));
        engine.room_goto(rt::kRoomTestName);
    }
    if (opt.services_test) {
        engine.add_room(rt::services_test_room());
        engine.room_goto(rt::kServicesTestRoomName);
    }

    // Fixed step: one game frame per 1/room-speed second of wall time; a late frame is caught up
    // (at most a few at once, so a long stall does not fast-forward the game).
    const uint64_t ticks_per_second = SDL_GetPerformanceFrequency();
    uint64_t next = SDL_GetPerformanceCounter();
    bool open = true;
    for (long long f = 1; open && (opt.frames < 0 || f <= opt.frames); ++f) {
        // Platform services: while an advert, a dialog or the web-view panel covers the screen,
        // touches go to it and not to the game; a script's text answers the open dialog.
        rt::OverlayStack& overlays = game.capas_de_servicios();
        rt::DesktopDialogs* dialogs = game.dialogos_de_escritorio();
        rt::Input& touches = overlays.captures_input() ? overlays.input() : engine.input();
        if (window) open = pump_window(*window, dialogs, touches);
        script.feed(uint64_t(f), touches,
                    [&](const std::string& text) { return dialogs && dialogs->answer(text); });
        overlays.apply_input();
        game.paso();
        overlays.draw(engine.gfx());
        engine.gfx().end_frame();
        if (engine.end_requested()) break;
        if (window && !window->headless()) {
            window->present(*gl);
            next += ticks_per_second / uint64_t(std::max(1, engine.room_speed()));
            // With vsync at 60 Hz the swap already paces the loop; sleep only when well ahead (a
            // faster display), waking a little early so the sleep never misses a refresh.
            uint64_t now = SDL_GetPerformanceCounter();
            uint64_t ms = ticks_per_second / 1000;
            if (now + 2 * ms < next)
                SDL_Delay(uint32_t((next - now) / ms - 1));
            else if (now > next + ticks_per_second / 10)
                next = now;
        }
    }

    if (!opt.screenshot.empty()) {
        if (!gl) {
            std::fprintf(stderr, "runner: cannot write %s: no OpenGL ES context, nothing was drawn\n",
                         opt.screenshot.c_str());
            return 1;
        }
        std::string err;
        if (!rt::save_png(opt.screenshot, gl->read_overlay(), &err)) {
            std::fprintf(stderr, "runner: cannot write the screenshot: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
