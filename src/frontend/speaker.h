// The dialogue builder and the speaker base: the values a dialogue is written in, the fields every
// speaker carries, the functions that open and feed the dialogue box, and `Speaker`, which opens its
// own dialogue as soon as no box is open.
#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/engine.h"
#include "runtime/instance.h"

namespace juego {

class Textbox;
class Valor;
using Lista = std::vector<Valor>;
// A page callback: called for the instance that runs it (the box), with the call list's parameters.
using Guion = std::function<void(rt::Instance& self, const Lista& parametros)>;

// An object kind as a value: enough to find its instances and to create one.
struct TipoDeObjeto {
    const rt::Kind& (*kind)();
    rt::Instance& (*crear)(rt::Engine& e, double x, double y, int depth);
    std::vector<rt::Instance*> (*instancias)(const rt::Engine& e);  // creation order
};

template <class T>
const TipoDeObjeto& tipo_de() {
    static const TipoDeObjeto t{
        &T::static_kind,
        [](rt::Engine& e, double x, double y, int depth) -> rt::Instance& {
            return e.create<T>(x, y, depth);
        },
        [](const rt::Engine& e) {
            auto todas = e.all<T>();
            return std::vector<rt::Instance*>(todas.begin(), todas.end());
        },
    };
    return t;
}

// A dialogue value: a number, a text, a list, an instance, an object kind or a callback. Dialogues
// are written as these so that one parameter can hold a single value or a list per page. Values
// never change once made; copies share their lists and callbacks.
class Valor {
  public:
    Valor() = default;
    Valor(double n) : numero_(n) {}                                       // NOLINT
    Valor(int n) : numero_(double(n)) {}                                  // NOLINT
    Valor(const char* t) : clase_(Clase::Texto), texto_(t) {}             // NOLINT
    Valor(std::string t) : clase_(Clase::Texto), texto_(std::move(t)) {}  // NOLINT
    Valor(Lista l);                                                       // NOLINT
    template <class T>
    Valor(rt::Handle<T> h) : clase_(Clase::Instancia), instancia_(h.id) {}  // NOLINT
    Valor(const TipoDeObjeto& t) : clase_(Clase::Objeto), objeto_(&t) {}    // NOLINT
    template <class F>
    requires std::invocable<F&, rt::Instance&, const Lista&> &&
        (!std::same_as<std::decay_t<F>, Valor>)Valor(F f)
        : clase_(Clase::Guion), guion_(std::make_shared<const Guion>(std::move(f))) {}  // NOLINT

    bool es_numero() const { return clase_ == Clase::Numero; }
    bool es_texto() const { return clase_ == Clase::Texto; }
    bool es_lista() const { return clase_ == Clase::Lista; }
    bool es_instancia() const { return clase_ == Clase::Instancia; }
    bool es_objeto() const { return clase_ == Clase::Objeto; }
    bool es_guion() const { return clase_ == Clase::Guion; }

    // Each reads its own kind of value; asked of another kind, the number 0, "", an empty list, no
    // instance, no kind or no callback.
    double numero() const { return es_numero() ? numero_ : 0; }
    const std::string& texto() const { return texto_; }
    const Lista& lista() const;
    rt::Handle<rt::Instance> instancia() const {
        return rt::Handle<>(es_instancia() ? instancia_ : rt::kNoInstance);
    }
    const TipoDeObjeto* objeto() const { return objeto_; }
    const Guion* guion() const { return guion_.get(); }

    // Whether this is the number n: how a parameter's marker is recognised.
    bool es(double n) const { return es_numero() && numero_ == n; }
    // The number, or `otro` for any other kind of value.
    double numero_o(double otro) const { return es_numero() ? numero_ : otro; }
    // What a text shows of the value: a text itself, a number in its shortest form ("-1", "2.5").
    std::string como_texto() const;

  private:
    enum class Clase { Numero, Texto, Lista, Instancia, Objeto, Guion };
    Clase clase_ = Clase::Numero;
    double numero_ = 0;
    std::string texto_;
    std::shared_ptr<const Lista> lista_;
    rt::InstanceId instancia_ = rt::kNoInstance;
    const TipoDeObjeto* objeto_ = nullptr;
    std::shared_ptr<const Guion> guion_;
};

inline Valor lista(std::initializer_list<Valor> elementos) {
    return Valor(Lista(elementos));
}

// The fields of every speaker and of the trigger `Textevent`. The dialogue fields hold what the
// speaker passes to create_dialogue; the speaker fields are what the box copies for each page.
struct Hablante {
    virtual ~Hablante() = default;

    // Dialogue fields, in create_dialogue's parameter order (reset_dialogue_defaults sets them).
    rt::Handle<Textbox> myTextbox;
    Valor myText = -1;
    Valor mySpeaker = -1;
    Valor myEffects = 0;
    Valor myTextSpeed = 0;
    Valor myTypes = 0;
    Valor myNextLine = 0;
    Valor myScripts = 0;
    Valor myTextCol = 0;
    Valor myEmotion = 0;
    Valor myEmote = -1;

    // Speaker fields. The talking and idle portraits are optional: -1 stands for a speaker that
    // has none (and for an offset that was never given).
    rt::AssetId myPortrait = rt::kNone;
    rt::AssetId myVoice = rt::kNone;
    rt::AssetId myFont = rt::kNone;
    std::string myName = "None";
    rt::AssetId myPortraitTalk = rt::kNone;
    double myPortraitTalk_x = -1, myPortraitTalk_y = -1;
    rt::AssetId myPortraitIdle = rt::kNone;
    double myPortraitIdle_x = -1, myPortraitIdle_y = -1;
};

// The speaker base: carries a dialogue and opens it in the first step in which no box is open.
// Kinds derived from it fill the dialogue in their user event 0; the box's closing removes every
// instance of this kind and of its descendants.
class Speaker : public rt::Instance, public Hablante {
    RT_KIND(Speaker, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_speaker"; }
    void on_create() override;
    void on_step() override;
};

// Builds and starts a dialogue box for `self` (which must carry the dialogue fields) from two to ten
// parameters: text, speaker, effects, text speed, type, next line, scripts, text colour, emotion,
// emote. Returns the box (a handle to nothing when the box removed itself as it was created), or
// no handle when a box is already open. Sets self's myTextbox to the box.
rt::Handle<Textbox> create_dialogue(rt::Instance& self, const Lista& parametros);

// Gives the calling speaker or trigger its empty dialogue fields.
void reset_dialogue_defaults(Hablante& self);

// Makes sure the kind has an instance (creating one at (0, 0), depth 0) and returns the kind, so a
// page spoken by it is spoken by its first instance.
Valor personaje_hablante(rt::Instance& self, const TipoDeObjeto& tipo);

// Runs a callback with the list's elements as its parameters; runs nothing (and logs it) for more
// than 16 parameters or for a value that is not a callback.
void script_execute_alt(rt::Instance& self, const Valor& guion, const Lista& parametros);

// Sets a dialogue or speaker field by name on the target: an instance, or a kind's last instance in
// creation order. A missing target, a target without those fields, an unknown name or a value of
// the wrong kind for the field changes nothing; each is logged.
void change_variable(rt::Instance& self, const Valor& objetivo, std::string_view nombre, const Valor& valor);

// Creates an instance of the kind at (x, y) and the given depth (our rooms have no named layers).
void create_instance_layer(rt::Instance& self, double x, double y, int depth, const TipoDeObjeto& tipo);

}  // namespace juego
