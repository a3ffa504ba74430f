// A room of the game's screens built in code after a real boot (so the fonts, the confetti and the
// save file are the game's own), with fake system services (web view, review, links), a recording
// renderer that measures text like the real one, and the harness's fake audio with the sound on.
#pragma once

#include <functional>
#include <string>

#include "runtime/audio_fake.h"
#include "runtime/engine.h"
#include "runtime/graphics_recording.h"
#include "runtime/system_services.h"
#include "support/arnes.h"

namespace prueba {

class EscenaPantallas {
  public:
    using Capa = rt::RecordingGraphics::Layer;

    // The room `sala` (it replaces the game's room of that name) with `colocar`'s instances;
    // `otros`: a renderer of the test's own (the real one for pictures) in place of the recording one.
    EscenaPantallas(std::string sala, std::function<void(rt::Engine&)> colocar, rt::Graphics* otros = nullptr)
        : arnes_(servicios(otros)) {
        arnes_.arrancar();
        graficos_.attach(&engine().assets(), carpeta_recursos());
        rt::RoomDef r;
        r.name = std::move(sala);
        r.place_instances = std::move(colocar);
        nombre_ = r.name;
        engine().add_room(std::move(r));
        engine().start(nombre_);
        arnes_.frames(1);
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    rt::RecordingGraphics& graficos() { return graficos_; }
    void frames(int n) { arnes_.frames(n); }
    void tocar(double gui_x, double gui_y) { arnes_.tap(gui_x, gui_y); }
    int veces(const char* sonido) { return arnes_.audio().times_played(engine().assets().sound(sonido)); }
    rt::AssetId sprite(const char* nombre) { return engine().assets().sprite(nombre); }
    int lineas_con(const std::string& texto) {
        int n = 0;
        for (const auto& l : engine().log().lines()) n += l.find(texto) != std::string::npos;
        return n;
    }
    // The overlay text drawn with exactly this text in the last frame, or nullptr.
    const rt::RecordingGraphics::Text* texto(const std::string& t) {
        for (const auto* x : graficos_.texts_on(Capa::Overlay))
            if (x->text == t) return x;
        return nullptr;
    }

  private:
    rt::Services servicios(rt::Graphics* otros) {
        rt::Services s;
        s.system = &sistema_;
        s.graphics = otros ? otros : &graficos_;
        return s;
    }
    rt::FakeSystemServices sistema_;
    rt::RecordingGraphics graficos_;
    Arnes arnes_;
    std::string nombre_;
};

}  // namespace prueba
