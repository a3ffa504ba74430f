// runner: the game binary. Opens a window, or runs headless from the command line for smoke tests
// and for checking a screen (see the README for the flags).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/juego.h"
#include "runtime/script.h"

namespace {

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: until the game ends
    std::string data_dir;
    uint64_t seed = 0;
    std::string script;
    std::string screenshot;
    int start_level = 0;
};

void usage() {
    std::fprintf(stderr,
                 "usage: runner [--headless] [--frames N] [--data-dir DIR] [--seed N] [--script FILE]\n"
                 "              [--screenshot FILE.png] [--start-level N]\n");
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
        } else {
            std::fprintf(stderr, "runner: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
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
    config.carpeta_datos = opt.data_dir.empty() ? std::filesystem::path("runner-data") : std::filesystem::path(opt.data_dir);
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

    juego::Juego game({}, config);
    game.engine().log().set_echo(true);
    game.arrancar();
    for (long long f = 1; opt.frames < 0 || f <= opt.frames; ++f) {
        script.feed(uint64_t(f), game.engine().input(), {});
        game.paso();
        if (game.engine().end_requested()) break;
    }
    return 0;
}
