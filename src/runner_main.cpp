// runner: the game binary. Opens a window, or runs headless from the command line for smoke tests
// and for checking a screen (see the README for the flags). Its test tools: the random player
// (--monkey), which plays to the frame budget, starting the game again whenever it ends, and checks
// the save file after every save; and the save journal (--save-journal) that the kill test reads.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/revision_guardado.h"
#include "run/control_juego.h"
#include "runtime/adverts.h"
#include "runtime/dialogs.h"
#include "runtime/dialogs_sdl.h"
#include "runtime/gl_graphics.h"
#include "runtime/graphics_measure.h"
#include "runtime/http.h"
#include "runtime/monkey.h"
#include "runtime/particle_world.h"
#include "runtime/room_test.h"
#include "runtime/script.h"
#include "runtime/settings.h"
#include "runtime/storage.h"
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
    std::optional<uint64_t> monkey;  // the random player's seed
    std::string monkey_report;       // where its record goes (standard output when empty)
    bool offline = false;            // no network: every post fails
    std::string save_journal;
};

void usage() {
    std::fprintf(stderr,
                 "usage: runner [--headless] [--frames N] [--data-dir DIR] [--seed N] [--script FILE]\n"
                 "              [--screenshot FILE.png] [--start-level N] [--room-test]\n"
                 "              [--services-test] [--monkey SEED] [--monkey-report FILE] [--offline]\n"
                 "              [--save-journal FILE]\n");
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
        } else if (a == "--monkey") {
            uint64_t seed = 0;
            if (!(v = value()) || !parse_number(v, seed)) return false;
            o.monkey = seed;
        } else if (a == "--monkey-report") {
            if (!(v = value())) return false;
            o.monkey_report = v;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--save-journal") {
            if (!(v = value())) return false;
            o.save_journal = v;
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

// The save journal the kill test reads: a line as each save begins and one once it has succeeded,
// "begin|end STEP NAME FINGERPRINT", written straight to the file so that a line written is there
// even when the process is killed the next instant.
class SaveJournal {
  public:
    bool open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        return fd_ >= 0;
    }
    ~SaveJournal() {
        if (fd_ >= 0) ::close(fd_);
    }
    void line(const char* what, long long frame, std::string_view name, uint64_t fingerprint) {
        if (fd_ < 0) return;
        char buf[256];
        const int n = std::snprintf(buf, sizeof buf, "%s %lld %.*s %llu\n", what, frame, int(name.size()),
                                    name.data(), static_cast<unsigned long long>(fingerprint));
        if (n > 0 && ::write(fd_, buf, size_t(std::min<int>(n, int(sizeof buf) - 1))) < 0) {
            // Nothing to do: the kill test sees the journal end early.
        }
    }

  private:
    int fd_ = -1;
};

// What the random player finds in the save file after its saves, over every start of the game.
struct SaveChecks {
    uint64_t saves = 0;
    uint64_t broken = 0;  // saves after which the file broke a rule
    uint64_t unreadable = 0;
    // Frames in which the save file was saved more than once: a kill between two such saves would
    // leave half a change behind.
    std::map<std::string, uint64_t> several_in_a_frame;  // by room
    long long step = -1;
    int in_frame = 0;

    // `step` counts the game's steps (each start-up, each frame, a start hook's run), `at` is the
    // frame for the messages.
    void check(rt::Storage& disk, rt::Engine& engine, long long step_now, long long at) {
        ++saves;
        if (step_now != step) {
            step = step_now;
            in_frame = 0;
        }
        if (++in_frame == 2) {
            ++several_in_a_frame[engine.room_name()];
            std::fprintf(stderr, "monkey: the save file was saved twice in frame %lld in %s, after:\n", at,
                         engine.room_name().c_str());
            const auto& lines = engine.log().lines();
            for (size_t i = lines.size() > 6 ? lines.size() - 6 : 0; i < lines.size(); ++i)
                std::fprintf(stderr, "monkey:   %s\n", lines[i].c_str());
        }
        auto file = disk.load(juego::ArchivoDatosGuardados::kNombreArchivo);
        if (!file) {
            ++unreadable;
            std::fprintf(stderr, "monkey: frame %lld: the save file cannot be read back: %s\n", at,
                         disk.last_error().c_str());
            return;
        }
        const auto fallos = juego::revisar_datos_guardados(*file, engine.assets());
        if (fallos.empty()) return;
        ++broken;
        for (const auto& f : fallos)
            std::fprintf(stderr, "monkey: frame %lld in %s: the save file breaks a rule: %s\n", at,
                         engine.room_name().c_str(), f.c_str());
    }

    void report(std::ostream& out) const {
        out << "saves " << saves << " broken " << broken << " unreadable " << unreadable << "\n";
        for (const auto& [room, n] : several_in_a_frame)
            out << "several_saves_in_a_frame " << room << " " << n << "\n";
    }
};

// Rooms the game never lets the player leave (a banned player, a version that must be updated):
// after a while there the random player installs the game afresh, as a player would.
constexpr const char* kEndsByDesign[] = {"rm_juego_bloqueado", "rm_actualizar_juego"};
constexpr uint64_t kFramesAtAnEnd = 3000;

// The game's controls, for the random player: its buttons' kinds are named Btn..., and these
// others act on a tap too.
bool is_control(const rt::Instance& i) {
    static const std::set<std::string, std::less<>> kOthers = {
        "CerrarComprarBoosters", "CobrarMision",        "ComenzarPartida",    "ConfirmarSalirJuego",
        "MensajeGeneral",        "MultiplicadorMoneda", "PantallaFinPartida", "RechazarSalirJuego"};
    for (const rt::Kind* k : i.kind().lineage())
        if (k->name().rfind("Btn", 0) == 0 || kOthers.count(k->name())) return true;
    return false;
}

bool end_by_design(const std::string& room) {
    for (const char* r : kEndsByDesign)
        if (room == r) return true;
    return false;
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
    SaveJournal journal;
    if (!opt.save_journal.empty() && !journal.open(opt.save_journal)) {
        std::fprintf(stderr, "runner: cannot open the save journal %s\n", opt.save_journal.c_str());
        return 2;
    }
    juego::Configuracion config;
    config.carpeta_datos = storage_folder(opt.data_dir);
    config.carpeta_recursos = RUNNER_DEFAULT_ASSET_DIR;
    config.semilla = opt.seed ? opt.seed : opt.monkey.value_or(0);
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
    // Platform services: links open the browser in a window; vibration through SDL haptics.
    config.con_ventana = window && !window->headless();
    std::unique_ptr<rt::Vibrator> vibrator;
    if (config.con_ventana && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) vibrator = rt::open_sdl_vibrator();
    config.vibrador = vibrator.get();

    std::optional<rt::Monkey> monkey;
    if (opt.monkey) {
        monkey.emplace(*opt.monkey);
        monkey->set_controls(is_control);
        // The tutorial and the generated levels.
        monkey->set_run_rooms([](const std::string& room) { return room.rfind("rm_nivel", 0) == 0; });
    }
    SaveChecks checks;
    rt::FlakyHttpClient::Counts network;
    std::vector<std::string> all_rooms;

    // Fixed step: one game frame per 1/room-speed second of wall time; a late frame is caught up
    // (at most a few at once, so a long stall does not fast-forward the game).
    const uint64_t ticks_per_second = SDL_GetPerformanceFrequency();
    uint64_t next = SDL_GetPerformanceCounter();
    bool open = true;
    long long f = 1;
    // The save journal and the save checks count steps, not frames: a start-up of the game (and a
    // start hook's run) is a step of its own, so its saves are never taken for a frame's.
    long long paso = 0;
    // One start of the game; the random player starts it again each time it ends.
    for (int start = 0; open && (opt.frames < 0 || f <= opt.frames); ++start) {
        rt::ParticleWorld particles;
        rt::Services services;
        services.graphics = gl ? static_cast<rt::Graphics*>(gl.get()) : &measuring;
        services.particles = &particles;
        // The test tools stand in front of the real save folder and network.
        std::unique_ptr<rt::DiskStorage> disk;
        std::unique_ptr<rt::WatchedStorage> watched;
        std::unique_ptr<rt::HttpClient> http;
        std::unique_ptr<rt::FlakyHttpClient> flaky;
        rt::Engine* running = nullptr;
        if (monkey || !opt.save_journal.empty()) {
            disk = std::make_unique<rt::DiskStorage>(config.carpeta_datos.string());
            watched = std::make_unique<rt::WatchedStorage>(*disk);
            watched->set_before_save([&](std::string_view name, const rt::ByteBuffer& data) {
                journal.line("begin", paso, name, data.fingerprint());
            });
            watched->set_after_save([&](std::string_view name, const rt::ByteBuffer& data) {
                journal.line("end", paso, name, data.fingerprint());
                if (monkey && running && name == juego::ArchivoDatosGuardados::kNombreArchivo)
                    checks.check(*disk, *running, paso, f);
            });
            services.storage = watched.get();
        }
        if (opt.offline) {
            auto fake = std::make_unique<rt::FakeHttpClient>();
            fake->set_online(false);
            http = std::move(fake);
            services.http = http.get();
        } else if (monkey) {
            rt::DebugLog quiet;
            const rt::GameSettings settings = rt::load_game_settings(*disk, quiet);
            http = std::make_unique<rt::CurlHttpClient>(
                rt::HttpOptions{.loopback_is_online = settings.server_is_local()});
            flaky = std::make_unique<rt::FlakyHttpClient>(*http, *opt.monkey * 7919 + uint64_t(start));
            services.http = flaky.get();
        }

        juego::Juego game(services, config);
        rt::Engine& engine = game.engine();
        running = &engine;
        if (gl) gl->attach(&engine.assets(), config.carpeta_recursos);
        measuring.attach(&engine.assets(), config.carpeta_recursos);
        particles.set_assets(&engine.assets());
        engine.log().set_echo(true);
        if (rt::DesktopDialogs* d = game.dialogos_de_escritorio(); d && window)
            rt::dialogs_use_sdl_text_input(*d);
        if (rt::DesktopAdverts* a = game.anuncios_de_escritorio(); a && monkey)
            a->set_faults(monkey->advert_faults());
        ++paso;
        game.arrancar();
        all_rooms = engine.room_names();
        if (start == 0) {
            // The boot room has run its start-up: begin the run as a start button would.
            if (opt.start_level > 0) {
                ++paso;
                juego::comenzar_partida(game, opt.start_level);
            }
            if (opt.room_test) {
                engine.add_room(rt::room_test({"spr_fondo_1", "spr_caminando_1", "spr_bloques", "spr_moneda",
                                               "spr_particula_accion_exitosa"}));
                engine.room_goto(rt::kRoomTestName);
            }
            if (opt.services_test) {
                engine.add_room(rt::services_test_room());
                engine.room_goto(rt::kServicesTestRoomName);
            }
        }

        bool reinstall = false;
        for (; open && (opt.frames < 0 || f <= opt.frames); ++f) {
            // Platform services: while an advert, a dialog or the web-view panel covers the screen,
            // touches go to it and not to the game; a script's text answers the open dialog.
            rt::OverlayStack& overlays = game.capas_de_servicios();
            rt::DesktopDialogs* dialogs = game.dialogos_de_escritorio();
            rt::Input& touches = overlays.captures_input() ? overlays.input() : engine.input();
            if (window) open = pump_window(*window, dialogs, touches);
            script.feed(uint64_t(f), touches,
                        [&](const std::string& text) { return dialogs && dialogs->answer(text); });
            if (monkey) monkey->feed(engine, overlays, engine.services().dialogs, dialogs);
            overlays.apply_input();
            ++paso;
            game.paso();
            overlays.draw(engine.gfx());
            engine.gfx().end_frame();
            if (monkey) {
                monkey->observe(engine);
                if (monkey->frames_in_room() == 1)
                    std::fprintf(stderr, "monkey: frame %lld: %s\n", f, engine.room_name().c_str());
                if (monkey->frames_in_room() == rt::Monkey::kDeadEndFrames) {
                    std::fprintf(stderr, "monkey: frame %lld: %s not left in %llu frames; on screen:", f,
                                 engine.room_name().c_str(),
                                 static_cast<unsigned long long>(rt::Monkey::kDeadEndFrames));
                    std::map<std::string, int> kinds;
                    for (rt::Instance* i : engine.all<rt::Instance>()) ++kinds[i->kind().name()];
                    for (const auto& [kind, n] : kinds) std::fprintf(stderr, " %s x%d", kind.c_str(), n);
                    std::fprintf(stderr, "%s\n",
                                 overlays.captures_input() ? " (under a service overlay)" : "");
                }
                if (end_by_design(engine.room_name()) && monkey->frames_in_room() >= kFramesAtAnEnd) {
                    reinstall = true;
                    ++f;
                    break;
                }
            }
            if (engine.end_requested()) {
                ++f;
                break;
            }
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
        running = nullptr;
        if (flaky) {
            const auto& c = flaky->counts();
            network.posts += c.posts;
            network.refused += c.refused;
            network.slowed += c.slowed;
            network.junk += c.junk;
            network.offline_spells += c.offline_spells;
        }
        const bool ended = engine.end_requested();
        if (!monkey || !(ended || reinstall)) {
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
            break;
        }
        if (reinstall) {
            std::fprintf(stderr, "monkey: %s cannot be left; the game is installed afresh\n",
                         engine.room_name().c_str());
            std::filesystem::remove(config.carpeta_datos / juego::ArchivoDatosGuardados::kNombreArchivo, ec);
        }
        monkey->restarted();
    }

    if (monkey) {
        std::ofstream file;
        if (!opt.monkey_report.empty()) file.open(opt.monkey_report);
        std::ostream& out = opt.monkey_report.empty() ? std::cout : file;
        out << "seed " << *opt.monkey << "\n";
        monkey->write_report(out, all_rooms);
        checks.report(out);
        out << "network posts " << network.posts << " refused " << network.refused << " slowed "
            << network.slowed << " junk " << network.junk << " offline_spells " << network.offline_spells
            << "\n";
        if (!out) {
            std::fprintf(stderr, "runner: cannot write the random player's report\n");
            return 1;
        }
        if (checks.broken || checks.unreadable) return 3;
    }
    return 0;
}
