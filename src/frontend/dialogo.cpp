// The level dialogue's content, its speakers, and the dialogue trigger.
#include "frontend/dialogo.h"

#include "core/juego.h"
#include "frontend/textbox.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Supplies dialogue pages and speakers, and opens a dialogue from code through a short-lived
// trigger. The speaker kinds fill the fields they inherit from Hablante. create_textevent copies
// its parameters into the same fields of a new Textevent, then raises user event 0, which hands
// them to create_dialogue and keeps the box's handle. The trigger lives as long as that handle
// finds a box.
constexpr int kProfundidadDisparador = -99;

// The speaker fields every kind of this file sets in its creation.
void campos_de_hablante(rt::Instance& self, Hablante& h, const char* nombre, const char* retrato) {
    // Callers pass the same object twice: self gives access to the engine, h is its Hablante side.
    // A null portrait name becomes kNone instead of being looked up.
    const rt::Assets& a = self.engine().assets();
    h.myName = nombre;
    h.myPortrait = retrato ? a.sprite(retrato) : rt::kNone;
    h.myVoice = a.sound("snd_voice2");
    h.myFont = a.font("ftn_dialogo");
}

}  // namespace

void Dialogo::on_user_event(int n) {
    if (n != 0) return;
    reset_dialogue_defaults(*this);
    // Levels other than 1 stop here with the defaults just set, so no text of an earlier fill
    // remains.
    if (global(*this).nivelActual != 1) return;
    myText = lista({"Hola, soy la Persona 1. Este texto de prueba llena una línea entera.", "Texto 2."});
    mySpeaker = lista(
        {personaje_hablante(*this, tipo_de<Personaje1>()), personaje_hablante(*this, tipo_de<Personaje2>())});
}

void Personaje1::on_create() {
    reset_dialogue_defaults(*this);
    campos_de_hablante(*this, *this, "Persona 1", "spr_portrait_personaje_1");
}

void Personaje2::on_create() {
    reset_dialogue_defaults(*this);
    campos_de_hablante(*this, *this, "Persona 2", "spr_portrait_personaje_2");
}

void Textevent::on_create() {
    rt::Engine& e = engine();
    // The new trigger is already in the count, so more than 1 means another one exists.
    if (e.count<Textevent>() > 1 || e.exists<Textbox>()) {
        destroy();
        return;
    }
    campos_de_hablante(*this, *this, "None", nullptr);
    myTextbox = {};
    reset_dialogue_defaults(*this);
}

void Textevent::on_step() {
    // An unset handle also finds nothing, so user event 0 must open the box before the trigger's
    // first step.
    if (!engine().get(myTextbox)) destroy();
}

void Textevent::on_user_event(int n) {
    if (n != 0) return;
    myTextbox = create_dialogue(*this, {myText, mySpeaker, myEffects, myTextSpeed, myTypes, myNextLine,
                                        myScripts, myTextCol, myEmotion, myEmote});
}

rt::Handle<Textevent> create_textevent(rt::Instance& self, const Lista& parametros) {
    rt::Engine& e = self.engine();
    if (e.exists<Textevent>()) return {};
    if (parametros.size() < 2) {
        e.log().write("create_textevent: a text and a speaker are needed");
        return {};
    }
    Textevent& t = e.create<Textevent>(0, 0, kProfundidadDisparador);
    rt::Handle<Textevent> h(t);
    // on_create may have destroyed the trigger because a box is open; it must not be filled or
    // fired then.
    if (!t.alive()) return h;
    reset_dialogue_defaults(t);
    if (parametros.size() <= 10) {
        Valor Hablante::*const campos[] = {
            &Hablante::myEffects, &Hablante::myTextSpeed, &Hablante::myTypes,   &Hablante::myNextLine,
            &Hablante::myScripts, &Hablante::myTextCol,   &Hablante::myEmotion, &Hablante::myEmote};
        // Parameters 0 and 1 are text and speaker, so parameter 2 goes to campos[0] (myEffects)
        // and parameter 9 to campos[7] (myEmote), the last entry.
        for (size_t i = 2; i < parametros.size(); ++i) t.*campos[i - 2] = parametros[i];
    }
    t.mySpeaker = parametros[1];
    t.myText = parametros[0];
    t.user_event(0);
    return h;
}

}  // namespace juego
