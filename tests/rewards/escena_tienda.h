// The game's skin shop room, entered after a real boot on a save file in memory, with fake adverts,
// system services and sound, the confetti, and a renderer that records each frame's draws. A second,
// empty room stands for leaving the shop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "online/registros.h"
#include "rewards/compra_skin.h"
#include "rewards/tienda_skins.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/graphics_recording.h"
#include "runtime/particle_world.h"
#include "runtime/random.h"
#include "runtime/storage.h"
#include "runtime/system_services.h"
#include "support/arnes.h"

namespace prueba {

struct OpcionesTienda {
    // Changes made to the new save file before the boot reads it.
    std::function<void(juego::DatosGuardados&)> archivo = {};
    // Rewarded videos load (one frame after each request) or every load fails.
    bool con_anuncios = false;
    rt::Graphics* graficos = nullptr;  // nullptr: the scene's recorder
    // Run once the assets are loaded, before the shop's first frame (a real renderer attaches here).
    std::function<void(rt::Engine&)> preparar_graficos = {};
    rt::MemoryStorage* almacen = nullptr;  // nullptr: the scene's own
};

class EscenaTienda {
  public:
    explicit EscenaTienda(OpcionesTienda o = {})
        : almacen_(o.almacen ? *o.almacen : propio_), arnes_(servicios(o)) {
        particulas_.set_assets(&engine().assets());
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        if (!o.con_anuncios)
            for (int i = 0; i < 50; ++i) anuncios_.script_load(rt::AdvertFormat::Rewarded, false);
        {
            rt::DebugLog log;
            juego::ArchivoDatosGuardados a(almacen_, log);
            if (o.archivo) a.modificar(o.archivo);
        }
        arnes_.arrancar();
        if (o.preparar_graficos) o.preparar_graficos(engine());
        rt::RoomDef fuera;
        fuera.name = "rm_prueba_fuera";
        engine().add_room(fuera);
        entrar();
    }

    // Enters the shop (again), as the tab bar's room change does.
    void entrar() {
        engine().room_goto("rm_tienda_skins");
        frames(1);
    }
    void salir() {
        engine().room_goto("rm_prueba_fuera");
        frames(1);
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    rt::MemoryStorage& almacen() { return almacen_; }
    rt::FakeAdverts& anuncios() { return anuncios_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    rt::RecordingGraphics& graficos() { return grabadora_; }
    rt::ParticleWorld& particulas() { return particulas_; }
    void frames(int n) { arnes_.frames(n); }
    juego::ArchivoDatosGuardados archivo() { return {almacen_, engine().log()}; }

    juego::BtnComprarSkins& comprar() { return *engine().first<juego::BtnComprarSkins>(); }
    juego::BtnComprarSkinAnuncio* anuncio() { return engine().first<juego::BtnComprarSkinAnuncio>(); }
    juego::BtnIrTiendaSkinNormal& pestana_normal() { return *engine().first<juego::BtnIrTiendaSkinNormal>(); }
    juego::BtnIrTiendaSkinPremium& pestana_premium() {
        return *engine().first<juego::BtnIrTiendaSkinPremium>();
    }

    std::vector<juego::BtnSkinBase*> celdas() { return engine().all<juego::BtnSkinBase>(); }
    juego::BtnSkinBase* celda(int numero) {
        for (auto* c : celdas())
            if (c->numero == numero) return c;
        return nullptr;
    }
    // The numbers of the candidate list, in its order (0 for an id that names no cell).
    std::vector<int> lista() {
        std::vector<int> out;
        for (rt::InstanceId id : estado().skinsDisponibles) {
            auto* c = engine().get(rt::Handle<juego::BtnSkinBase>(id));
            out.push_back(c ? c->numero : 0);
        }
        return out;
    }
    static std::vector<int> numeros(int desde, int hasta) {
        std::vector<int> v;
        for (int n = desde; n <= hasta; ++n) v.push_back(n);
        return v;
    }

    // A tap on an instance's centre (its position, in the view at the origin).
    void tocar(const rt::Instance& i) { tocar_en(i.x, i.y); }
    void tocar_en(double x, double y) { arnes_.tap(x * 5, y * 5); }
    // The message box's text, or "" when none is open.
    std::string mensaje();
    // A tap on the open message box's button, which closes it.
    void cerrar_mensaje();

    int veces(const char* sonido) { return audio_veces(sonido); }
    // The event records made and not yet answered, as "category code", in the order they were made.
    std::vector<std::string> registros() {
        std::vector<std::string> out;
        for (auto* r : engine().all<juego::RegistrarEnBd>())
            out.push_back(r->_Tabla + " " + std::to_string(r->_ID));
        return out;
    }

    // A seed with which the next draw of the engine's random from 20 to 30 gives n.
    static std::uint64_t semilla_para(int n) {
        for (std::uint64_t s = 1;; ++s) {
            rt::Random r(s);
            if (r.irandom_range(20, 30) == n) return s;
        }
    }
    // Pays a draw of n ticks as the dialog or the advert would, between two frames.
    juego::BtnComprarSkins::Resultado pagar(int n, juego::BtnComprarSkins::Pago pago) {
        engine().random().seed_with(semilla_para(n));
        return comprar().pagar(pago);
    }
    // Frames until the draw's end (the flag drops), at most `tope`; -1 when it did not end.
    int hasta_el_fin(int tope = 1000) {
        for (int f = 1; f <= tope; ++f) {
            frames(1);
            if (!estado().seleccionandoSkin) return f;
        }
        return -1;
    }

  private:
    rt::Services servicios(const OpcionesTienda& o) {
        rt::Services s;
        s.storage = &almacen_;
        s.adverts = &anuncios_;
        s.system = &sistema_;
        s.particles = &particulas_;
        s.graphics = o.graficos ? o.graficos : &grabadora_;
        return s;
    }
    int audio_veces(const char* sonido) {
        return arnes_.audio().times_played(engine().assets().sound(sonido));
    }

    rt::MemoryStorage propio_;
    rt::MemoryStorage& almacen_;
    rt::FakeAdverts anuncios_;
    rt::FakeSystemServices sistema_;
    rt::ParticleWorld particulas_;
    rt::RecordingGraphics grabadora_;
    Arnes arnes_;
};

inline std::string EscenaTienda::mensaje() {
    auto* m = engine().first<juego::MensajeGeneral>();
    return m ? m->_texto : std::string();
}

inline void EscenaTienda::cerrar_mensaje() {
    if (auto* m = engine().first<juego::MensajeGeneral>()) tocar(*m);
    frames(1);
}

}  // namespace prueba
