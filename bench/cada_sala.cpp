// Every room and screen of the game, reached the way a player reaches it (boot, taps, a level played
// out) and then held there: one iteration is one frame of the runner's loop (the platform overlays'
// touches, the game's frame, the overlays drawn over it). The goal is under 0.2 ms of CPU a frame
// and at most 10 draw calls in every room.
//
// Two renderers, the same frames:
// - BM_Juego draws into the renderer that measures text like the real one and draws nothing: the
//   game's own frame (events, motion, collisions, every primitive it asks for), headless.
// - BM_Lotes draws into the real renderer on the offscreen driver, with Mesa's no-op driver under it
//   (GALLIUM_NOOP, set before the first context): the same frame plus the renderer's batches built
//   and handed to GL, nothing rasterised. It reports the draw calls per frame, mean and most. With
//   RUNNER_BENCH_PICTURES=DIR the driver rasterises for real, the time means nothing, and each
//   room's last frame is written to DIR to see what was measured.
//
// The platform services are the game's own desktop ones (adverts, push, dialogs, system services),
// as in the runner; the web server is a fake that answers what each room asks (the login, the
// leaderboard, the daily gift's timer). Each room starts from a fresh boot with a fresh renderer,
// so its texture pages hold only what that session drew.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/base64.h"
#include "core/datos_guardados.h"
#include "core/juego.h"
#include "frontend/configuracion.h"
#include "frontend/creditos.h"
#include "online/tabla_mejores_puntajes.h"
#include "rewards/compra_skin.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_diaria.h"
#include "rewards/ruleta_misiones.h"
#include "rewards/ruleta_revivir.h"
#include "rewards/tienda_skins.h"
#include "run/booster_azar.h"
#include "run/compra_boosters.h"
#include "run/fin_partida.h"
#include "run/menu_pausa.h"
#include "run/menu_prepartida.h"
#include "run/pantallas_fin_partida.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/graphics_measure.h"
#include "runtime/http.h"
#include "runtime/particle_world.h"
#include "runtime/png_image.h"
#include "runtime/system_services_overlay.h"
#include "runtime/window.h"
#include "support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using juego::DatosGuardados;

const fs::path kRecursos = fs::path(RUNNER_BINARY_DIR) / "assets";
constexpr std::uint64_t kSemilla = 7;
constexpr std::uint64_t kIdJugador = 4242;

// A game booted as the runner boots it, for a named player past level 9 with a player id, every
// spotlight already seen, 50,000 coins and no booster in stock.
class Sesion {
  public:
    // `enlazar` attaches the renderer to the session's asset catalogue.
    Sesion(rt::Graphics* graficos, const std::function<void(const rt::Assets*)>& enlazar) {
        rt::Services s;
        s.graphics = graficos;
        s.http = &red_;
        s.particles = &particulas_;
        juego::Configuracion c;
        c.carpeta_datos = carpeta_.ruta();
        c.carpeta_recursos = kRecursos;
        c.semilla = kSemilla;
        c.sin_sonido = true;
        juego_ = std::make_unique<juego::Juego>(s, c);
        particulas_.set_assets(&engine().assets());
        enlazar(&engine().assets());
        archivo().modificar([](DatosGuardados& d) {
            d.set_NombreDeUsuario("Ana            ");
            d.set_Tutorial(1);
            d.set_TutorialMisiones(1);
            d.set_TutorialDeBoosters(1);
            d.set_ID(kIdJugador);
            d.set_TotalDeMonedas(50'000);
            for (int k = 1; k <= 10; ++k) d.set_CantidadDeBoosterDisponible(k, 0);
            for (int n = 1; n < 10; ++n) d.registrar_nivel_superado(n);
        });
    }
    // Loads the assets and runs the boot into the main menu, the login answered.
    void arrancar() {
        juego_->arrancar();
        responder("InicioDeSesion.php", std::to_string(kIdJugador) + "_110");
        hasta([&] { return engine().room_name() == "rm_menu_principal"; });
        frames(30);
    }

    rt::Engine& engine() { return juego_->engine(); }
    juego::EstadoGlobal& estado() { return juego_->estado(); }
    juego::ArchivoDatosGuardados archivo() { return {juego_->almacen(), engine().log()}; }

    // One frame of the runner's loop.
    void frame() {
        rt::OverlayStack& capas = juego_->capas_de_servicios();
        capas.apply_input();
        juego_->paso();
        capas.draw(engine().gfx());
        engine().gfx().end_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `listo` holds, at most `tope`; false when it never did.
    bool hasta(const std::function<bool()>& listo, int tope = 6000) {
        for (int f = 0; f < tope && !listo(); ++f) frame();
        return listo();
    }
    // A tap at a point of the screen (overlay units), and a few frames for what it opens.
    void tocar(double x, double y, int despues = 30) {
        rt::Input& toques = juego_->capas_de_servicios().captures_input()
                                ? juego_->capas_de_servicios().input()
                                : engine().input();
        toques.touch_down(x, y);
        frame();
        toques.touch_up(x, y);
        frames(1 + despues);
    }
    // Answers every post to the endpoint not answered yet, and runs the frame that reads it.
    void responder(std::string_view archivo, const std::string& texto) {
        for (const auto& s : red_.sent())
            if (s.url.ends_with(archivo) && !red_.answered(s.id)) red_.reply(s.id, 0, texto);
        frame();
    }
    // The last post went to this endpoint.
    bool enviado(std::string_view archivo) const {
        for (const auto& s : red_.sent())
            if (s.url.ends_with(archivo)) return true;
        return false;
    }

  private:
    prueba::CarpetaTemporal carpeta_;
    rt::FakeHttpClient red_;
    rt::ParticleWorld particulas_;
    std::unique_ptr<juego::Juego> juego_;
};

// A leaderboard of ten players, the session's player third.
std::string respuesta_tabla() {
    std::string r = std::to_string(kIdJugador) + "-0-3-";
    const char* nombres[] = {"Bea",  "Carlos", "Ana",  "Dario", "Elena",
                             "Fede", "Gala",   "Hugo", "Ines",  "Juan"};
    for (int i = 0; i < 10; ++i) {
        std::string nombre = std::string(nombres[i]);
        nombre.resize(15, ' ');
        r += common::base64_encode(nombre) + "," + std::to_string(90'000 - 7'000 * i) + "," +
             std::to_string(1 + i) + "|";
    }
    return r;
}

// ---- the way into each room, from the main menu ----

void menu_principal(Sesion&) {}

void menu_prepartida(Sesion& s) {
    s.tocar(540, 1250);
}

// Booster 2 has no stock: its tap opens the buy dialog.
void compra_booster(Sesion& s) {
    menu_prepartida(s);
    s.tocar(615, 840);
}

// "Booster al azar" once its video has loaded: the simulated video plays out and is closed, and the
// booster-extra dialog it grants stays up.
void booster_azar(Sesion& s) {
    menu_prepartida(s);
    s.frames(60);
    s.tocar(720, 1200, rt::DesktopAdverts::kRewardedSeconds * 60 + 30);
    s.tocar(970, 130);
}

void tienda_skins(Sesion& s) {
    s.tocar(810, 1800);
    s.hasta([&] { return s.engine().room_name() == "rm_tienda_skins"; });
    s.frames(30);
}

void panel_misiones(Sesion& s) {
    s.tocar(820, 360);
}

// The gift is due: the server's timer answers 0 seconds.
void ruleta_diaria(Sesion& s) {
    s.responder("TiempoParaRecompensa.php", "0");
    s.tocar(260, 360);
}

// The panel's third row holds a completed mission; its cash opens the wheel.
void ruleta_misiones(Sesion& s) {
    s.archivo().modificar([](DatosGuardados& d) {
        const int tipo = d.MisionActual(2);
        d.set_MisionCumplida(tipo, 1);
    });
    s.engine().room_goto("rm_menu_principal");
    s.frames(30);
    panel_misiones(s);
    s.tocar(865, 1075);
}

// The play button and "Comenzar" (left of the random booster, a video being loaded) into the
// current level.
void a_nivel(Sesion& s, std::int64_t nivel) {
    s.estado().nivelActual = nivel;
    menu_prepartida(s);
    s.tocar(360, 1200);
    s.hasta([&] { return s.engine().room_name() == "rm_nivel_procedural"; });
}

void nivel(Sesion& s) {
    a_nivel(s, 21);
    s.frames(120);
}

void pausa(Sesion& s) {
    nivel(s);
    s.tocar(990, 90);
}

// Nobody touches the screen: the lives go, and the wheel is offered with a video loaded.
void ruleta_revivir(Sesion& s) {
    a_nivel(s, 21);
    s.hasta([&] { return s.engine().exists<juego::RuletaRevivir>(); });
    s.frames(60);
}

// "Omitir" on the revive offer, and the coins counted up.
void fin_perdida(Sesion& s) {
    ruleta_revivir(s);
    s.tocar(750, 1400, 180);
}

// A bonus level passes itself.
void fin_superada(Sesion& s) {
    a_nivel(s, 10);
    s.hasta([&] { return s.engine().exists<juego::BtnSuperarPartidaContinuar>(); });
    s.frames(180);
}

// "No, gracias" on the level-passed screen: the room after it, with the season's table.
void tabla(Sesion& s) {
    fin_superada(s);
    s.tocar(540, 1450);
    s.hasta([&] { return s.enviado("MejoresPuntajes.php"); });
    s.responder("MejoresPuntajes.php", respuesta_tabla());
    s.frames(60);
}

void configuracion(Sesion& s) {
    s.tocar(90, 90);
}

void creditos(Sesion& s) {
    configuracion(s);
    s.tocar(910, 960);
    s.hasta([&] { return s.engine().room_name() == "rm_creditos"; });
    s.frames(30);
}

struct Sala {
    const char* nombre;
    void (*entrar)(Sesion&);
    // What shows that the session got there.
    bool (*llego)(Sesion&);
};

template <class T>
bool existe(Sesion& s) {
    return s.engine().exists<T>();
}

bool en_menu(Sesion& s) {
    return s.engine().room_name() == "rm_menu_principal" && s.engine().instance_count() > 0;
}

bool jugando(Sesion& s) {
    const rt::Instance* alguno = s.engine().first<rt::Instance>();
    return s.engine().room_name() == "rm_nivel_procedural" && alguno && !juego::partida_terminada(*alguno);
}

bool con_tabla(Sesion& s) {
    const auto* t = s.engine().first<juego::TablaMejoresPuntajes>();
    return t && t->mostrarPuntaje && !t->DatosDeJugadores.empty();
}

const Sala kSalas[] = {
    {"MenuPrincipal", menu_principal, en_menu},
    {"MenuPrepartida", menu_prepartida, existe<juego::FondoMenuPrepartida>},
    {"CompraBooster", compra_booster, existe<juego::CerrarComprarBoosters>},
    {"BoosterAlAzar", booster_azar, existe<juego::BtnComenzarPartidaBoosterExtra>},
    {"TiendaSkins", tienda_skins, existe<juego::BtnComprarSkins>},
    {"PanelMisiones", panel_misiones, existe<juego::FondoControlMisiones>},
    {"RuletaDiaria", ruleta_diaria, existe<juego::Ruleta>},
    {"RuletaRevivir", ruleta_revivir, existe<juego::RuletaRevivir>},
    {"RuletaMisiones", ruleta_misiones, existe<juego::RuletaMisiones>},
    {"TablaMejoresPuntajes", tabla, con_tabla},
    {"Creditos", creditos, existe<juego::FondoCreditos>},
    {"Configuracion", configuracion, existe<juego::FondoConfiguracion>},
    {"Pausa", pausa, existe<juego::BtnReanudarPartida>},
    {"PartidaPerdida", fin_perdida, existe<juego::BtnTerminarPartida>},
    {"NivelSuperado", fin_superada, existe<juego::BtnSuperarPartidaContinuar>},
    {"NivelGenerado", nivel, jugando},
};

bool hay_recursos(benchmark::State& state) {
    if (fs::exists(kRecursos / "manifest.txt")) return true;
    state.SkipWithError("build the runner_assets target first");
    return false;
}

template <class Graficos>
std::unique_ptr<Sesion> entrar(const Sala& sala, Graficos& g) {
    auto s = std::make_unique<Sesion>(&g, [&g](const rt::Assets* a) { g.attach(a, kRecursos); });
    s->arrancar();
    sala.entrar(*s);
    return s;
}

// The frames of one room. `llamadas` gives what the renderer counted since it was last asked. A
// generated level is held in play: once its run has ended, a fresh session plays it again, off the
// clock. Any other room must still be up after the last frame.
template <class Graficos, class Llamadas>
std::unique_ptr<Sesion> medir(benchmark::State& state, const Sala& sala, Graficos& g, Llamadas llamadas,
                              const char* contador) {
    auto s = entrar(sala, g);
    if (!sala.llego(*s)) {
        state.SkipWithError("the session did not get there");
        return s;
    }
    llamadas();  // what the boot and the way in drew is not the room's
    long total = 0, maximo = 0;
    for (auto _ : state) {
        if (sala.entrar == nivel && !jugando(*s)) {
            state.PauseTiming();
            s = entrar(sala, g);
            llamadas();
            state.ResumeTiming();
        }
        s->frame();
        const long n = llamadas();
        total += n;
        maximo = std::max(maximo, n);
    }
    if (!sala.llego(*s) && sala.entrar != nivel) state.SkipWithError("the room was left while measured");
    state.counters[std::string(contador) + "_per_frame"] =
        double(total) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters[std::string(contador) + "_most"] = double(maximo);
    return s;
}

void BM_Juego(benchmark::State& state, const Sala& sala) {
    if (!hay_recursos(state)) return;
    rt::MeasuringGraphics graficos;
    long antes = 0;
    medir(
        state, sala, graficos,
        [&] {
            const long n = graficos.draws - antes;
            antes = graficos.draws;
            return n;
        },
        "primitives");
}

void BM_Lotes(benchmark::State& state, const Sala& sala) {
    if (!hay_recursos(state)) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string err;
    auto ventana = rt::Window::open(true, "cada_sala", &err);
    if (!ventana) {
        state.SkipWithError(("no OpenGL ES context: " + err).c_str());
        return;
    }
    auto gl = std::make_unique<rt::GlGraphics>();
    {
        auto s = medir(
            state, sala, *gl, [&] { return gl->draw_calls_last_frame(); }, "draw_calls");
        if (const char* carpeta = std::getenv("RUNNER_BENCH_PICTURES"); carpeta && !state.error_occurred()) {
            const fs::path ruta = fs::path(carpeta) / (std::string(sala.nombre) + ".png");
            if (!rt::save_png(ruta.string(), gl->read_overlay(), &err)) state.SkipWithError(err.c_str());
        }
    }
    gl.reset();
}

const bool registradas = [] {
    // Before any context: Mesa reads it when it opens its first screen.
    if (!std::getenv("RUNNER_BENCH_PICTURES")) setenv("GALLIUM_NOOP", "1", 0);
    for (const Sala& sala : kSalas)
        benchmark::RegisterBenchmark((std::string("BM_Juego/") + sala.nombre).c_str(), BM_Juego, sala)
            ->Unit(benchmark::kMicrosecond);
    for (const Sala& sala : kSalas)
        benchmark::RegisterBenchmark((std::string("BM_Lotes/") + sala.nombre).c_str(), BM_Lotes, sala)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
