// A menu-sized room with its view at the origin, entered after a real boot, for the missions button,
// panel, row buttons, mission wheel and spotlights: the mission state is written into the save file
// before the room is entered, the advert service and the system services are fakes, the web posts
// go to the harness's fake client, and a renderer keeps each frame's overlay draws.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/escena_interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "rewards/cobrar_mision.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_misiones.h"
#include "run/tutoriales.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/particle_world.h"
#include "runtime/system_services.h"
#include "support/arnes.h"
#include "support/sala_de_prueba.h"

namespace prueba {

// Overlay points of the controls (view position times 5).
inline constexpr double kGuiVerMisiones[2] = {820, 360};
inline constexpr double kGuiContinuar[2] = {540, 1050};    // the message box's button
inline constexpr double kGuiGirar[2] = {540, 1400};        // the spin button where it opens
inline constexpr double kGuiGirarAlLado[2] = {335, 1400};  // moved aside by the first prize
inline constexpr double kGuiCerrar[2] = {750, 1400};
inline constexpr double kGuiFueraDelPanel[2] = {540, 1750};
inline constexpr double kGuiDentroDelPanel[2] = {300, 700};
inline double gui_cobrar_y(int fila) {
    return 435 + 320.0 * fila;
}
inline double gui_omitir_y(int fila) {
    return 565 + 320.0 * fila;
}
inline constexpr double kGuiBotonFilaX = 865;

// The mission state of a save file, by kind 0 to 9 where not said otherwise.
struct Misiones {
    std::array<int, 4> filas{0, 1, 2, 3};
    std::vector<int> cumplidas;  // kinds whose completion flag is 1
    std::array<int, 10> progreso{};
    std::array<int, 10> nivel{};
    int cursor = 4;
    int tutorial = 1;  // the missions tutorial already shown: no spotlight unless a test asks
};

class EscenaMisiones {
  public:
    struct Opciones {
        bool video_cargado = true;  // false: every video loaded before the room's first frames is gone
        rt::Graphics* graficos = nullptr;
        std::filesystem::path carpeta;  // the data folder; empty: the harness's own

        static Opciones sin_video() {
            Opciones o;
            o.video_cargado = false;
            return o;
        }
        static Opciones con(rt::Graphics* g) {
            Opciones o;
            o.graficos = g;
            return o;
        }
        static Opciones en(std::filesystem::path carpeta) {
            Opciones o;
            o.carpeta = std::move(carpeta);
            return o;
        }
    };

    EscenaMisiones() : EscenaMisiones(Opciones{}) {}
    explicit EscenaMisiones(Opciones o) : arnes_(servicios(o.graficos), configuracion(o.carpeta)) {
        particulas_.set_assets(&engine().assets());
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        sin_video_ = !o.video_cargado;
        arnes_.arrancar();  // the boot room: fonts, confetti and the save file
        rt::RoomDef sala = sala_con_fondo("rm_prueba_misiones");
        sala.place_instances = [this](rt::Engine& e) {
            e.create<Llamador>(0, 0, 0);
            e.create<juego::BtnVerMisiones>(164, 72, 0);
            if (con_tutorial3_) e.create<juego::Tutorial3>(164, 72, -1);
        };
        engine().add_room(sala);
    }

    // Writes the missions into the save file, then enters the room with the missions button and,
    // when asked, the missions spotlight, as the menu room places them.
    void entrar(const Misiones& m, bool con_tutorial3 = false) {
        escribir(m);
        entrar_tal_cual(con_tutorial3);
    }
    // Enters the room over the save file as it stands.
    void entrar_tal_cual(bool con_tutorial3 = false) {
        con_tutorial3_ = con_tutorial3;
        if (sin_video_) anuncios_.script_load(rt::AdvertFormat::Rewarded, false);  // the button's
        engine().start("rm_prueba_misiones");
        estado().sonido = true;
        frames(5);  // the boot's advert control and the button load their videos
        // Without a video: the one the boot's advert control loaded is shown and closed by nobody
        // in the game, until the slot stays empty.
        for (int i = 0; i < 5 && sin_video_ && anuncios_.rewarded_loaded(); ++i) {
            anuncios_.show_rewarded();
            anuncios_.close(false);
            frames(2);
        }
        llamadas_al_entrar_ = anuncios_.calls().size();
    }
    void escribir(const Misiones& m) {
        archivo().modificar([&](juego::DatosGuardados& d) {
            for (int r = 0; r < 4; ++r) d.set_MisionActual(r, std::uint8_t(m.filas[size_t(r)]));
            for (int k = 0; k < 20; ++k) d.set_MisionCumplida(k, 0);
            for (int k : m.cumplidas) d.set_MisionCumplida(k, 1);
            for (int k = 0; k < 10; ++k) {
                d.set_ProgresoDeMision(k, std::uint8_t(m.progreso[size_t(k)]));
                d.set_DificultasDeMision(k, std::uint8_t(m.nivel[size_t(k)]));
            }
            d.set_SiguienteMision(std::uint8_t(m.cursor));
            d.set_TutorialMisiones(std::uint8_t(m.tutorial));
        });
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    rt::FakeAdverts& anuncios() { return anuncios_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    GrabadoraGui& graficos() { return grabadora_; }
    juego::ArchivoDatosGuardados archivo() { return {arnes_.juego().almacen(), engine().log()}; }
    void frames(int n) { arnes_.frames(n); }
    void tap(const double (&p)[2]) { arnes_.tap(p[0], p[1]); }
    void tap(double x, double y) { arnes_.tap(x, y); }
    int veces(const char* sonido) { return audio_.times_played(engine().assets().sound(sonido)); }
    rt::AssetId sprite(const char* nombre) { return engine().assets().sprite(nombre); }
    void en_un_paso(std::function<void(rt::Instance&)> f) {
        engine().first<Llamador>()->en_paso = std::move(f);
        frames(1);
    }

    // ---- the screen's objects ----
    juego::BtnVerMisiones* boton() { return engine().first<juego::BtnVerMisiones>(); }
    juego::FondoControlMisiones* panel() { return engine().first<juego::FondoControlMisiones>(); }
    juego::RuletaMisiones* ruleta() { return engine().first<juego::RuletaMisiones>(); }
    juego::BtnGirarRuletaMisiones* girar() { return engine().first<juego::BtnGirarRuletaMisiones>(); }
    juego::BtnCerrarRuletaMisiones* cerrar() { return engine().first<juego::BtnCerrarRuletaMisiones>(); }
    juego::CobrarMision* cobrar(int fila) {
        for (auto* c : engine().all<juego::CobrarMision>())
            if (c->posMision == fila) return c;
        return nullptr;
    }
    juego::BtnOmitirMisionAnuncio* omitir(int fila) {
        for (auto* b : engine().all<juego::BtnOmitirMisionAnuncio>())
            if (b->posMision == fila) return b;
        return nullptr;
    }
    std::string banner() {
        const auto* m = engine().first<juego::MensajeGui>();
        return m ? m->texto : "";
    }
    void cerrar_banner() {
        engine().for_each<juego::MensajeGui>([](rt::Instance& m) { m.destroy(); });
    }

    // ---- taps ----
    void abrir_panel() { tap(kGuiVerMisiones); }
    void tap_cobrar(int fila) { tap(kGuiBotonFilaX, gui_cobrar_y(fila)); }
    void tap_omitir(int fila) { tap(kGuiBotonFilaX, gui_omitir_y(fila)); }
    void continuar() { tap(kGuiContinuar); }
    // Steps until the wheel has given its next prize (its message box is then open).
    bool hasta_el_premio(int tope = 2000) {
        for (int f = 0; f < tope; ++f) {
            frames(1);
            if (engine().exists<juego::MensajeGeneral>()) return true;
        }
        return false;
    }
    // The advert on screen is watched to the end (or closed early) and its events delivered.
    void terminar_anuncio(bool recompensa = true) {
        anuncios_.close(recompensa);
        frames(2);  // the events, and the load that follows them
    }

    // ---- the file ----
    int fila(int r) { return archivo().leer(&juego::DatosGuardados::MisionActual, r); }
    int cumplida(int tipo) { return archivo().leer(&juego::DatosGuardados::MisionCumplida, tipo); }
    int progreso(int tipo) { return archivo().leer(&juego::DatosGuardados::ProgresoDeMision, tipo); }
    int nivel(int tipo) { return archivo().leer(&juego::DatosGuardados::DificultasDeMision, tipo); }
    int cursor() { return archivo().leer(&juego::DatosGuardados::SiguienteMision); }
    std::uint64_t monedas() { return archivo().leer(&juego::DatosGuardados::TotalDeMonedas); }
    // The codes of the "Anuncios" event records posted so far.
    std::vector<std::string> registros() {
        std::vector<std::string> out;
        for (const auto& s : arnes_.http().sent()) {
            if (s.url.find("RegistrarDatos.php") == std::string::npos) continue;
            const auto i = s.body.find("&ID=");
            const auto j = s.body.find('&', i + 1);
            out.push_back(s.body.substr(i + 4, j - i - 4) + " " +
                          (s.body.find("Tabla=Anuncios") != std::string::npos ? "Anuncios" : "?"));
        }
        return out;
    }
    // The rewarded videos the game showed since the room was entered.
    int shows() {
        int n = 0;
        const auto& c = anuncios_.calls();
        for (size_t i = llamadas_al_entrar_; i < c.size(); ++i) n += c[i].rfind("show_rewarded", 0) == 0;
        return n;
    }

  private:
    rt::Services servicios(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos ? graficos : &grabadora_;
        s.audio = &audio_;
        s.particles = &particulas_;
        s.adverts = &anuncios_;
        s.system = &sistema_;
        return s;
    }
    static juego::Configuracion configuracion(const std::filesystem::path& carpeta) {
        juego::Configuracion c;
        c.carpeta_datos = carpeta;
        return c;
    }
    bool con_tutorial3_ = false;
    bool sin_video_ = false;
    size_t llamadas_al_entrar_ = 0;
    rt::FakeAudio audio_;
    rt::FakeAdverts anuncios_;
    rt::FakeSystemServices sistema_;
    GrabadoraGui grabadora_;
    rt::ParticleWorld particulas_;
    Arnes arnes_;
};

}  // namespace prueba
