// A small test room for dialogues: speakers and triggers placed in code, a recording renderer that
// measures text like the real one, the harness's fake audio and the sound on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/dialogo.h"
#include "frontend/speaker.h"
#include "frontend/textbox.h"
#include "runtime/graphics_recording.h"
#include "support/arnes.h"

namespace prueba {

// A caller with the dialogue and speaker fields and no step of its own, so a test decides when it
// calls the builder. Speaks like the speaker base, with the voice snd_voice1.
class HablantePrueba : public rt::Instance, public juego::Hablante {
    RT_KIND(HablantePrueba, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_speaker"; }
    void on_create() override {
        const rt::Assets& a = engine().assets();
        myName = "Blue";
        myPortrait = a.sprite("spr_portrait_personaje_1");
        myVoice = a.sound("snd_voice1");
        myFont = a.font("ftn_dialogo");
        juego::reset_dialogue_defaults(*this);
    }
};

// A speaker base whose content event gives one page, "Hola".
class SpeakerConTexto : public juego::Speaker {
    RT_KIND(SpeakerConTexto, juego::Speaker)
  public:
    int contenidos = 0;  // runs of the content event
    void on_user_event(int n) override {
        if (n != 0) return;
        ++contenidos;
        juego::reset_dialogue_defaults(*this);
        myText = "Hola";
    }
};

class EscenaDialogo {
  public:
    using Texto = rt::RecordingGraphics::Text;
    static constexpr const char* kPrompt = "(Pulsa para continuar)";

    // `colocar` places the room's instances; the test caller HablantePrueba stands at (60, 300).
    explicit EscenaDialogo(std::function<void(rt::Engine&)> colocar = {}, int nivel = 1)
        : arnes_(servicios()) {
        arnes_.arrancar();
        graficos_.attach(&engine().assets(), carpeta_recursos());
        estado().sonido = true;
        estado().nivelActual = nivel;
        rt::RoomDef sala;
        sala.name = "rm_prueba_dialogo";
        sala.place_instances = [colocar](rt::Engine& e) {
            e.create<HablantePrueba>(60, 300, 0);
            if (colocar) colocar(e);
        };
        engine().add_room(sala);
        engine().start("rm_prueba_dialogo");
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    rt::FakeAudio& audio() { return arnes_.audio(); }
    rt::RecordingGraphics& graficos() { return graficos_; }
    HablantePrueba& hablante() { return *engine().first<HablantePrueba>(); }
    juego::Textbox* caja() { return engine().first<juego::Textbox>(); }
    rt::AssetId sprite(const char* n) { return engine().assets().sprite(n); }
    rt::AssetId sonido(const char* n) { return engine().assets().sound(n); }
    rt::AssetId fuente(const char* n) { return engine().assets().font(n); }

    void frames(int n) { arnes_.frames(n); }
    // A touch that goes down in the next frame and is let go in the one after: two frames run.
    void tocar() { arnes_.tap(540, 1500); }
    // A key pressed in the next frame and let go in the one after: two frames run.
    void tecla(rt::Key k) {
        engine().input().key_down(k);
        frames(1);
        engine().input().key_up(k);
        frames(1);
    }
    // The builder called for the test caller.
    rt::Handle<juego::Textbox> dialogo(const juego::Lista& p) {
        return juego::create_dialogue(hablante(), p);
    }

    // The last frame's overlay texts of the page itself: its letters or options, not the name or prompt.
    std::vector<const Texto*> letras() {
        std::vector<const Texto*> out;
        for (const Texto* t : graficos_.texts_on(rt::RecordingGraphics::Layer::Overlay))
            if (t->y >= 500 && t->text != kPrompt) out.push_back(t);
        return out;
    }
    std::string texto_dibujado() {
        std::string s;
        for (const Texto* t : letras()) s += t->text;
        return s;
    }
    const Texto* texto(const std::string& cual) {
        for (const Texto* t : graficos_.texts_on(rt::RecordingGraphics::Layer::Overlay))
            if (t->text == cual) return t;
        return nullptr;
    }
    int veces(const char* s) { return audio().times_played(sonido(s)); }

  private:
    rt::Services servicios() {
        rt::Services s;
        s.graphics = &graficos_;
        return s;
    }
    rt::RecordingGraphics graficos_;  // outlives the game, which holds it
    Arnes arnes_;
};

}  // namespace prueba
