// A screen-sized test room for the developer samples, with the fakes of the advert and system
// services, the harness's fake audio, the sound on and a renderer that records both layers (or one
// of the test's own). The room holds one plain instance that calls the creators.
#pragma once

#include <string>

#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/graphics_recording.h"
#include "runtime/system_services.h"
#include "support/arnes.h"

namespace prueba {

class LlamadorEjemplos : public rt::Instance {
    RT_KIND(LlamadorEjemplos, rt::Instance)
  public:
    void on_draw() override {}
};

class EscenaEjemplos {
  public:
    explicit EscenaEjemplos(rt::Graphics* graficos = nullptr) : arnes_(servicios(graficos)) {
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        arnes_.arrancar();
        estado().sonido = true;
        rt::RoomDef sala;
        sala.name = "rm_prueba_ejemplos";
        sala.width = 216;
        sala.height = 384;
        sala.place_instances = [](rt::Engine& e) { e.create<LlamadorEjemplos>(0, 0, 0); };
        engine().add_room(sala);
        engine().start("rm_prueba_ejemplos");
        frames(1);
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    rt::FakeAudio& audio() { return arnes_.audio(); }
    rt::FakeAdverts& anuncios() { return anuncios_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    rt::RecordingGraphics& graficos() { return grabadora_; }
    LlamadorEjemplos& llamador() { return *engine().first<LlamadorEjemplos>(); }
    void frames(int n) { arnes_.frames(n); }
    int veces(const char* sonido) { return audio().times_played(engine().assets().sound(sonido)); }

  private:
    rt::Services servicios(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos ? graficos : &grabadora_;
        s.adverts = &anuncios_;
        s.system = &sistema_;
        return s;
    }
    rt::RecordingGraphics grabadora_;
    rt::FakeAdverts anuncios_;
    rt::FakeSystemServices sistema_;
    Arnes arnes_;
};

}  // namespace prueba
