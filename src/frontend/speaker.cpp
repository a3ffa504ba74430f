// The dialogue builder (create_dialogue and its helpers) and the speaker base.
#include "frontend/speaker.h"

#include <charconv>
#include <cmath>

#include "frontend/textbox.h"
#include "runtime/engine.h"
#include "runtime/graphics.h"

namespace juego {

namespace {

// Turns a parameter list and the dialogue fields of one or more Hablante objects into the per-page
// vectors of a Textbox. A Speaker starts it: while no box exists, each step runs user event 0 to
// let content fill the my* fields, then hands them to create_dialogue. That function picks a
// speaker for each page, lays the optional lists over their defaults, copies the speakers'
// portraits, voices and fonts, and only then prepares the first page. The other functions serve
// dialogue content: they run callbacks, create instances and change fields by name.
constexpr size_t kParametrosDeDialogo = 10;
constexpr size_t kParametrosDeGuion = 16;
constexpr int kProfundidadCaja = 99;

// An optional per-page parameter: the entry that means "nothing given" and what a page has then.
struct Opcional {
    double marcador;
    Valor defecto;
    // A pointer to member lets one loop in create_dialogue fill eight different vectors of the
    // box.
    std::vector<Valor> Textbox::*campo;
};

// The row order is a contract: row k is read from parameters[k + 2], and the numbers beside the
// rows count parameters from 1. Moving or inserting a row shifts the meaning of every later
// parameter, including those Speaker::on_step passes.
const std::vector<Opcional>& opcionales() {
    static const std::vector<Opcional> tabla = {
        {0, lista({1, 0}), &Textbox::effects},          // 3: letter effects
        {0, lista({1, 0.5}), &Textbox::text_speed},     // 4: characters revealed per frame
        {0, 0, &Textbox::type},                         // 5: 0 text page, 1 choice page
        {0, 0, &Textbox::nextline},                     // 6: -1 close, 0 next page, k page k
        {-1, 0, &Textbox::executeScript},               // 7: callbacks
        {0, lista({1, 16777215}), &Textbox::text_col},  // 8: text colours (white)
        {0, 0, &Textbox::emotion},                      // 9: portrait frame
        {0, -1, &Textbox::emotes},                      // 10: emote frame (-1 none)
    };
    return tabla;
}

// The fields a value names as a speaker: an instance, or the first instance of a kind.
Hablante* hablante_de(const rt::Engine& e, const Valor& v) {
    rt::Instance* i = nullptr;
    if (v.es_instancia()) {
        i = e.get(v.instancia());
    } else if (const TipoDeObjeto* t = v.objeto()) {
        auto todas = t->instancias(e);
        if (!todas.empty()) i = todas.front();
    }
    // dynamic_cast passes null through, so a dead instance, a kind with no instances, a value of
    // another type and an instance without dialogue fields all come back as null.
    return dynamic_cast<Hablante*>(i);
}

// Sprite frames to advance per game step: a sprite at 15 fps in a room running at 60 gives 0.25. A
// room speed of 0 or less counts as 60, which avoids a division by zero, and an unknown sprite
// gives 0 and stands still.
rt::Fixed paso_de_animacion(const rt::Engine& e, rt::AssetId sprite) {
    const rt::SpriteInfo* s = e.assets().sprite_info_or_null(sprite);
    double fps = e.room_speed() > 0 ? e.room_speed() : 60;
    return s ? rt::Fixed(s->fps / fps) : rt::Fixed(0);
}

int cuadros_de(const rt::Engine& e, rt::AssetId sprite) {
    const rt::SpriteInfo* s = e.assets().sprite_info_or_null(sprite);
    return s ? s->frames : 0;
}

}  // namespace

// ---------------------------------------------------------------- Valor

Valor::Valor(Lista l) : clase_(Clase::Lista), lista_(std::make_shared<const Lista>(std::move(l))) {}

// Can be called on a value of any type: without a list it returns one shared empty list, so the
// reference is valid either way.
const Lista& Valor::lista() const {
    static const Lista vacia;
    return lista_ ? *lista_ : vacia;
}

// Whole numbers lose their decimals, so 3.0 gives "3" while 2.5 gives "2.5" through to_chars. The
// 1e15 bound keeps the int64_t conversion in range; infinities and NaN fail the test and also go
// to to_chars. A value that is neither text nor number gives an empty string.
std::string Valor::como_texto() const {
    if (es_texto()) return texto();
    if (!es_numero()) return "";
    double n = numero();
    if (n == std::floor(n) && std::abs(n) < 1e15) return std::to_string(int64_t(n));
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------- builder

rt::Handle<Textbox> create_dialogue(rt::Instance& self, const Lista& parametros) {
    rt::Engine& e = self.engine();
    // Only one box may exist at a time. A refused call returns an empty handle and leaves the
    // caller's myTextbox as it was.
    if (e.exists<Textbox>()) return {};
    auto* yo = dynamic_cast<Hablante*>(&self);
    if (!yo || parametros.size() < 2) {
        e.log().write(!yo ? "create_dialogue: the caller carries no dialogue fields"
                          : "create_dialogue: a text and a speaker are needed");
        return {};
    }
    Textbox& caja = e.create<Textbox>(self.x, self.y, kProfundidadCaja);
    rt::Handle<Textbox> h(caja);
    if (!caja.alive()) {  // a second box or trigger was found as it was created
        yo->myTextbox = h;
        return h;
    }

    const Valor& textos = parametros[0];
    // A single value makes a dialogue of one page, a list one page per element, and an empty list
    // no page at all. This count sets the length of every per-page vector below.
    caja.text = textos.es_lista() ? textos.lista() : Lista{textos};
    const size_t paginas = caja.text.size();

    // Speakers: element i of a list speaks page i; anything else leaves the caller speaking.
    std::vector<Hablante*> hablantes(paginas, yo);
    // The default mySpeaker of -1 is not a list, so the caller speaks every page and nothing is
    // logged.
    if (parametros[1].es_lista()) {
        const Lista& l = parametros[1].lista();
        for (size_t i = 0; i < paginas; ++i) {
            // A list shorter than the text gives null for the rest: with three pages and one
            // speaker listed, pages 1 and 2 fall back to the caller, each with a log line.
            Hablante* h_i = i < l.size() ? hablante_de(e, l[i]) : nullptr;
            if (h_i) {
                hablantes[i] = h_i;
            } else {
                e.log().write("create_dialogue: page " + std::to_string(i) +
                              " names no live speaker; the caller speaks it");
            }
        }
    }

    // Optional lists: a value that is not a list counts as markers for every page, a short list
    // leaves the last pages at their defaults, a long one has its tail ignored.
    const bool aplicar = parametros.size() <= kParametrosDeDialogo;
    // With more than ten parameters the box still opens with its text and speakers, but every
    // optional field keeps its default.
    for (size_t k = 0; k < opcionales().size(); ++k) {
        const Opcional& o = opcionales()[k];
        std::vector<Valor>& campo = caja.*o.campo;
        campo.assign(paginas, o.defecto);
        const size_t indice = k + 2;
        if (!aplicar || indice >= parametros.size() || !parametros[indice].es_lista()) continue;
        const Lista& l = parametros[indice].lista();
        // An entry equal to the marker leaves the default in place: for text_speed, {0, {1, 2}}
        // keeps {1, 0.5} on page 0 and gives {1, 2} to page 1.
        for (size_t i = 0; i < paginas && i < l.size(); ++i)
            if (!l[i].es(o.marcador)) campo[i] = l[i];
    }

    // Index i means page i in all these vectors, which relies on their being empty when the loop
    // starts. The fields are copied, so changing a speaker afterwards does not alter a box that is
    // already open.
    for (size_t i = 0; i < paginas; ++i) {
        Hablante& s = *hablantes[i];
        caja.portrait.push_back(s.myPortrait);
        caja.voice.push_back(s.myVoice);
        caja.font.push_back(s.myFont);
        caja.name.push_back(s.myName);
        // The box keeps the speaker's id in a handle, not a pointer, as the speaker may be
        // destroyed while the dialogue is open.
        auto* inst = dynamic_cast<rt::Instance*>(&s);
        caja.speaker.push_back(inst ? rt::Handle<>(inst->id()) : rt::Handle<>());
        caja.portrait_talk.push_back(s.myPortraitTalk);
        caja.portrait_talk_x.push_back(s.myPortraitTalk_x);
        caja.portrait_talk_y.push_back(s.myPortraitTalk_y);
        caja.portrait_idle.push_back(s.myPortraitIdle);
        caja.portrait_idle_x.push_back(s.myPortraitIdle_x);
        caja.portrait_idle_y.push_back(s.myPortraitIdle_y);
        // A portrait animation that is absent gets 0 frames and step 0 without a sprite lookup.
        bool habla = s.myPortraitTalk != rt::kNone, quieto = s.myPortraitIdle != rt::kNone;
        caja.portrait_talk_n.push_back(habla ? cuadros_de(e, s.myPortraitTalk) : 0);
        caja.portrait_talk_s.push_back(habla ? paso_de_animacion(e, s.myPortraitTalk) : rt::Fixed(0));
        caja.portrait_idle_n.push_back(quieto ? cuadros_de(e, s.myPortraitIdle) : 0);
        caja.portrait_idle_s.push_back(quieto ? paso_de_animacion(e, s.myPortraitIdle) : rt::Fixed(0));
    }

    if (paginas > 0) {
        rt::Graphics& g = e.gfx();
        // Measuring uses the current graphics state, so the font must be set first, and
        // font_is_sprite cleared because other drawing code may have left it on. The sizes come
        // from page 0's font alone, and with no pages font[0] would not exist.
        g.state.font = caja.font[0];
        g.state.font_is_sprite = false;
        caja.charSize = g.string_width("M");
        caja.stringHeight = g.string_height("M");
    }
    caja.preparar_pagina();  // closes the box at once when there is no page 0
    yo->myTextbox = h;
    return h;
}

// None of these values is a list, so create_dialogue takes each optional one as not given. The -1
// in myText also tells Speaker::on_step that there is nothing to say. Name, portraits, voice and
// font are left alone.
void reset_dialogue_defaults(Hablante& self) {
    self.myTextbox = {};
    self.myText = -1;
    self.mySpeaker = -1;
    self.myEffects = 0;
    self.myTextSpeed = 0;
    self.myTypes = 0;
    self.myNextLine = 0;
    self.myScripts = 0;
    self.myTextCol = 0;
    self.myEmotion = 0;
    self.myEmote = -1;
}

// Creates an instance when none is alive, so that the kind returned can be resolved by hablante_de
// when create_dialogue meets it in a speaker list.
Valor personaje_hablante(rt::Instance& self, const TipoDeObjeto& tipo) {
    rt::Engine& e = self.engine();
    if (tipo.instancias(e).empty()) tipo.crear(e, 0, 0, 0);
    return Valor(tipo);
}

// Runs the callback with self as its instance and the whole list as its arguments. Sixteen
// parameters are accepted; seventeen are refused outright, not cut down to sixteen.
void script_execute_alt(rt::Instance& self, const Valor& guion, const Lista& parametros) {
    if (parametros.size() > kParametrosDeGuion) {
        self.engine().log().write("script_execute_alt: " + std::to_string(parametros.size()) +
                                  " parameters, at most 16: nothing run");
        return;
    }
    const Guion* g = guion.guion();
    if (!g) {
        self.engine().log().write("script_execute_alt: the call list names no callback: nothing run");
        return;
    }
    (*g)(self, parametros);
}

// Finds a field by its exact name through tables of pointers to members, grouped by the type each
// field takes. Any refusal is logged and leaves the target unchanged.
void change_variable(rt::Instance& self, const Valor& objetivo, std::string_view nombre, const Valor& valor) {
    rt::Engine& e = self.engine();
    rt::Instance* destino = nullptr;
    if (objetivo.es_instancia()) {
        destino = e.get(objetivo.instancia());
    } else if (const TipoDeObjeto* t = objetivo.objeto()) {
        auto todas = t->instancias(e);
        // This takes the last instance of the kind, where hablante_de takes the first, so with
        // several alive the two can settle on different ones.
        if (!todas.empty()) destino = todas.back();
    }
    auto* h = dynamic_cast<Hablante*>(destino);
    // The lambda returns nothing, so "return nada(...)" logs and leaves this void function in one
    // statement.
    auto nada = [&](const char* por_que) {
        e.log().write("change_variable " + std::string(nombre) + ": " + por_que + ", nothing changed");
    };
    if (!h) return nada(destino ? "the target carries no dialogue fields" : "no target");

    struct CampoValor {
        const char* nombre;
        Valor Hablante::*campo;
    };
    static const CampoValor dialogo[] = {
        {"myText", &Hablante::myText},       {"mySpeaker", &Hablante::mySpeaker},
        {"myEffects", &Hablante::myEffects}, {"myTextSpeed", &Hablante::myTextSpeed},
        {"myTypes", &Hablante::myTypes},     {"myNextLine", &Hablante::myNextLine},
        {"myScripts", &Hablante::myScripts}, {"myTextCol", &Hablante::myTextCol},
        {"myEmotion", &Hablante::myEmotion}, {"myEmote", &Hablante::myEmote},
    };
    for (const CampoValor& c : dialogo) {
        if (nombre != c.nombre) continue;
        // Any type of value is accepted here. The new value matters to the next create_dialogue
        // that reads it, since an open box works from its own copies.
        h->*c.campo = valor;
        return;
    }
    struct CampoId {
        const char* nombre;
        rt::AssetId Hablante::*campo;
    };
    static const CampoId ids[] = {
        {"myPortrait", &Hablante::myPortrait},
        {"myVoice", &Hablante::myVoice},
        {"myFont", &Hablante::myFont},
        {"myPortraitTalk", &Hablante::myPortraitTalk},
        {"myPortraitIdle", &Hablante::myPortraitIdle},
    };
    for (const CampoId& c : ids) {
        if (nombre != c.nombre) continue;
        // These fields hold plain ids and not a Valor, so the type has to be checked before the
        // conversion.
        if (!valor.es_numero()) return nada("the field takes a number");
        h->*c.campo = rt::AssetId(valor.numero());
        return;
    }
    struct CampoNumero {
        const char* nombre;
        double Hablante::*campo;
    };
    static const CampoNumero numeros[] = {
        {"myPortraitTalk_x", &Hablante::myPortraitTalk_x},
        {"myPortraitTalk_y", &Hablante::myPortraitTalk_y},
        {"myPortraitIdle_x", &Hablante::myPortraitIdle_x},
        {"myPortraitIdle_y", &Hablante::myPortraitIdle_y},
    };
    for (const CampoNumero& c : numeros) {
        if (nombre != c.nombre) continue;
        if (!valor.es_numero()) return nada("the field takes a number");
        h->*c.campo = valor.numero();
        return;
    }
    if (nombre == "myName") {
        if (!valor.es_texto()) return nada("the field takes a text");
        h->myName = valor.texto();
        return;
    }
    if (nombre == "myTextbox") {
        if (!valor.es_instancia()) return nada("the field takes an instance");
        h->myTextbox = rt::Handle<Textbox>(valor.instancia().id);
        return;
    }
    nada("no such field");
}

void create_instance_layer(rt::Instance& self, double x, double y, int depth, const TipoDeObjeto& tipo) {
    tipo.crear(self.engine(), x, y, depth);
}

// ---------------------------------------------------------------- Speaker

void Speaker::on_create() {
    const rt::Assets& a = engine().assets();
    myName = "Blue";
    myPortrait = a.sprite("spr_portrait_personaje_1");
    myVoice = a.sound("snd_voice1");
    myFont = a.font("ftn_dialogo");
    myPortraitTalk = myPortraitIdle = rt::kNone;
    myPortraitTalk_x = myPortraitTalk_y = myPortraitIdle_x = myPortraitIdle_y = -1;
    // This overwrites all the dialogue fields, so a derived kind that calls this on_create has to
    // set its own values afterwards.
    reset_dialogue_defaults(*this);
}

void Speaker::on_step() {
    if (engine().exists<Textbox>()) return;
    // The event runs again on the first step after a box closes, so a Speaker that still has text
    // opens its dialogue again. The fields are not cleared here: what an earlier event set stays
    // until something changes it.
    user_event(0);
    // A content event that gave no text opens nothing, rather than a page reading "-1".
    if (myText.es(-1)) return;
    // The order must match create_dialogue: text, speaker, then the rows of opcionales. These ten
    // values are exactly the most it accepts before it ignores the optional ones.
    create_dialogue(*this, {myText, mySpeaker, myEffects, myTextSpeed, myTypes, myNextLine, myScripts,
                            myTextCol, myEmotion, myEmote});
}

}  // namespace juego
