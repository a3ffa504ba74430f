// A screen-sized room with its view at the origin, entered after a real boot, for the pre-run
// booster menu: the advert control settles the fake advert service (a rewarded video loaded unless
// the scene says otherwise), the web posts go to the harness's fake client, and a renderer keeps
// each frame's overlay draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datos_guardados.h"
#include "core/escena_interfaz.h"
#include "core/juego.h"
#include "run/menu_prepartida.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/particle_world.h"
#include "runtime/system_services.h"
#include "support/arnes.h"
#include "support/sala_de_prueba.h"

namespace prueba {

// Overlay positions of the menu's controls (view position times 5).
inline constexpr double kGuiBooster[4][2] = {{425, 840}, {615, 840}, {425, 990}, {615, 990}};
inline constexpr double kGuiComenzarConAzar[2] = {360, 1200};
inline constexpr double kGuiComenzarSolo[2] = {540, 1200};
inline constexpr double kGuiAzar[2] = {720, 1200};
inline constexpr double kGuiComprar[2] = {540, 1280};
inline constexpr double kGuiCerrarCompra[2] = {790, 645};
inline constexpr double kGuiContinuar[2] = {540, 1050};     // the message box's button
inline constexpr double kGuiBoosterExtra[2] = {540, 1050};  // the booster-extra dialog's "Comenzar"
inline constexpr double kGuiFuera[2] = {540, 1700};         // below the panel

class EscenaMenu {
  public:
    struct Opciones {
        bool video_cargado = true;
        rt::Graphics* graficos = nullptr;
    };

    EscenaMenu() : EscenaMenu(Opciones{}) {}
    explicit EscenaMenu(Opciones o) : arnes_(servicios(o.graficos)) {
        particulas_.set_assets(&engine().assets());
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        if (!o.video_cargado) anuncios_.script_load(rt::AdvertFormat::Rewarded, false);
        arnes_.arrancar();  // the boot room: fonts, confetti, the save file and the advert control
        rt::RoomDef sala = sala_con_fondo("rm_prueba_menu");
        sala.place_instances = [](rt::Engine& e) { e.create<Llamador>(0, 0, 0); };
        engine().add_room(sala);
        engine().start("rm_prueba_menu");
        estado().sonido = true;
        frames(5);  // the consent flow and the first loads
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    rt::FakeAdverts& anuncios() { return anuncios_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    GrabadoraGui& graficos() { return grabadora_; }
    juego::ArchivoDatosGuardados archivo() { return {arnes_.juego().almacen(), engine().log()}; }
    rt::ByteBuffer copia_del_archivo() {
        return *arnes_.juego().almacen().load(juego::ArchivoDatosGuardados::kNombreArchivo);
    }
    void frames(int n) { arnes_.frames(n); }
    void tap(const double (&p)[2]) { arnes_.tap(p[0], p[1]); }
    void tap(double x, double y) { arnes_.tap(x, y); }
    int veces(const char* sonido) { return audio_.times_played(engine().assets().sound(sonido)); }
    rt::AssetId sprite(const char* nombre) { return engine().assets().sprite(nombre); }

    // Runs f for the scene's caller in the next frame's step.
    void en_un_paso(std::function<void(rt::Instance&)> f) {
        engine().first<Llamador>()->en_paso = std::move(f);
        frames(1);
    }
    // Opens the menu for the level, as a play button's tap would.
    void abrir(std::int64_t nivel = 5) {
        estado().nivelActual = nivel;
        en_un_paso([nivel](rt::Instance& s) { juego::crear_menu_prepartida(s, nivel); });
    }
    // Stock and last-used flag of boosters 1 to 4 in the save file.
    void boosters(std::array<std::uint64_t, 4> stock, std::array<std::uint8_t, 4> usado = {}) {
        archivo().modificar([&](juego::DatosGuardados& d) {
            for (int k = 1; k <= 4; ++k) {
                d.set_CantidadDeBoosterDisponible(k, stock[size_t(k - 1)]);
                d.set_UltimaVezQueSeUsoElBooster(k, usado[size_t(k - 1)]);
            }
        });
    }
    void monedas(std::uint64_t archivo_y_espejo) {
        archivo().modificar(&juego::DatosGuardados::set_TotalDeMonedas, archivo_y_espejo);
        estado().TotalMonedas = archivo_y_espejo;
    }
    // The bodies of the event records posted so far.
    std::vector<std::string> registros() {
        std::vector<std::string> out;
        for (const auto& s : arnes_.http().sent())
            if (s.url.find("RegistrarDatos.php") != std::string::npos) out.push_back(s.body);
        return out;
    }
    // The advert calls made since the scene was set up, without their request ids.
    std::vector<std::string> llamadas_desde(size_t desde) {
        std::vector<std::string> out;
        const auto& c = anuncios_.calls();
        for (size_t i = desde; i < c.size(); ++i) out.push_back(c[i].substr(0, c[i].rfind(' ')));
        return out;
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
    rt::FakeAudio audio_;
    rt::FakeAdverts anuncios_;
    rt::FakeSystemServices sistema_;
    GrabadoraGui grabadora_;
    rt::ParticleWorld particulas_;
    Arnes arnes_;
};

}  // namespace prueba
