// The dialogue builder and the speaker base: what create_dialogue puts in a box from its parameters,
// the refusals, personaje_hablante, script_execute_alt, change_variable and the speaker's own step.
#include "frontend/speaker.h"

#include <gtest/gtest.h>

#include <functional>

#include "frontend/escena_dialogo.h"

using namespace juego;
using prueba::EscenaDialogo;
using prueba::HablantePrueba;

namespace {

// The flat numbers of a pair list, or {-99} for a value that is not a list.
std::vector<double> numeros(const Valor& v) {
    // The marker cannot equal the pairs expected below, so a value of the wrong kind shows up as a
    // failed comparison.
    if (!v.es_lista()) return {-99};
    std::vector<double> out;
    for (const Valor& e : v.lista()) out.push_back(e.numero());
    return out;
}

TEST(CreateDialogue, ParametrosComoTabla) {
    const Guion nada = [](rt::Instance&, const Lista&) {};
    // The parameter list is read by position: texts, speakers, effects, speeds, types, next lines,
    // scripts, colours, emotions, emotes. Apart from the texts, a list holds one entry for each
    // page, and 0 or -1 stands for a parameter left out.
    struct Caso {
        const char* nombre;
        // The parameters are built by a function because some of them name instances, which can
        // only be created once the scene of the case exists.
        std::function<Lista(EscenaDialogo&)> parametros;
        std::function<void(EscenaDialogo&, Textbox&)> comprobar;
    };
    const Caso casos[] = {
        {"one text gives one page spoken by the caller",
         [](EscenaDialogo&) {
             return Lista{"Hola", -1};
         },
         [](EscenaDialogo& e, Textbox& b) {
             ASSERT_EQ(b.paginas(), 1);
             EXPECT_EQ(b.text[0].texto(), "Hola");
             EXPECT_EQ(b.speaker[0], rt::Handle<>(e.hablante().id()));
             EXPECT_EQ(b.name[0], "Blue");
             EXPECT_EQ(b.voice[0], e.sonido("snd_voice1"));
         }},
        {"a speaker that is not a list leaves the caller speaking every page",
         [](EscenaDialogo& e) {
             // The second character is real, but its handle is passed bare instead of inside a
             // list, so it is ignored and both pages stay with the caller.
             auto& otro = e.engine().create<Personaje2>(0, 0, 0);
             return Lista{lista({"a", "b"}), rt::Handle<>(otro.id())};
         },
         [](EscenaDialogo& e, Textbox& b) {
             ASSERT_EQ(b.paginas(), 2);
             for (int i = 0; i < 2; ++i) {
                 EXPECT_EQ(b.speaker[size_t(i)], rt::Handle<>(e.hablante().id()));
                 EXPECT_EQ(b.name[size_t(i)], "Blue");
             }
         }},
        {"a kind stands for its first instance, an instance for itself",
         [](EscenaDialogo& e) {
             e.engine().create<Personaje1>(0, 0, 0);
             auto& p2 = e.engine().create<Personaje2>(0, 0, 0);
             // Page 0 gets the type and page 1 a handle. The name, portrait and font of a page
             // come from the instance its entry resolves to, not from the caller.
             return Lista{lista({"a", "b"}), lista({tipo_de<Personaje1>(), rt::Handle<>(p2.id())})};
         },
         [](EscenaDialogo& e, Textbox& b) {
             EXPECT_EQ(b.speaker[0], rt::Handle<>(e.engine().first<Personaje1>()->id()));
             EXPECT_EQ(b.name[0], "Persona 1");
             EXPECT_EQ(b.name[1], "Persona 2");
             EXPECT_EQ(b.portrait[1], e.sprite("spr_portrait_personaje_2"));
             EXPECT_EQ(b.font[1], e.fuente("ftn_dialogo"));
         }},
        {"two parameters give every default",
         [](EscenaDialogo&) {
             return Lista{lista({"a", "b"}), -1};
         },
         [](EscenaDialogo&, Textbox& b) {
             for (size_t i = 0; i < 2; ++i) {
                 // Pair lists hold a start position and a value: from character 1 on, effect 0,
                 // speed 0.5 characters a frame and colour 16777215, which is white.
                 EXPECT_EQ(numeros(b.effects[i]), (std::vector<double>{1, 0}));
                 EXPECT_EQ(numeros(b.text_speed[i]), (std::vector<double>{1, 0.5}));
                 EXPECT_EQ(numeros(b.text_col[i]), (std::vector<double>{1, 16777215}));
                 EXPECT_TRUE(b.type[i].es(0));
                 EXPECT_TRUE(b.nextline[i].es(0));
                 EXPECT_TRUE(b.executeScript[i].es(0));
                 EXPECT_TRUE(b.emotion[i].es(0));
                 EXPECT_TRUE(b.emotes[i].es(-1));
             }
         }},
        {"short lists leave the last pages at their defaults, long ones lose their tail",
         [](EscenaDialogo&) {
             // Three pages with one effect entry and four speed entries. Pages 1 and 2 fall back
             // to effect {1, 0}; page 2 still gets speed 0.25, and the fourth entry {1, 9} has no
             // page and is dropped.
             return Lista{lista({"a", "b", "c"}), -1, lista({lista({1, 3})}),
                          lista({lista({1, 2}), lista({1, 1}), lista({1, 0.25}), lista({1, 9})})};
         },
         [](EscenaDialogo&, Textbox& b) {
             EXPECT_EQ(numeros(b.effects[0]), (std::vector<double>{1, 3}));
             EXPECT_EQ(numeros(b.effects[1]), (std::vector<double>{1, 0}));
             EXPECT_EQ(numeros(b.effects[2]), (std::vector<double>{1, 0}));
             EXPECT_EQ(numeros(b.text_speed[2]), (std::vector<double>{1, 0.25}));
             EXPECT_EQ(b.text_speed.size(), 3u);
         }},
        {"a value that is not a list counts as markers for every page",
         [](EscenaDialogo&) {
             // The 5 and the 3 are not taken as an effect or a speed. A bare number only says that
             // the parameter is left out, whatever its value.
             return Lista{lista({"a", "b"}), -1, 5, 3};
         },
         [](EscenaDialogo&, Textbox& b) {
             EXPECT_EQ(numeros(b.effects[1]), (std::vector<double>{1, 0}));
             EXPECT_EQ(numeros(b.text_speed[0]), (std::vector<double>{1, 0.5}));
         }},
        {"emote and scripts markers",
         [nada](EscenaDialogo&) {
             return Lista{lista({"a", "b", "c"}), -1, 0, 0, 0, 0, lista({-1, 0, lista({nada})}), 0, 0,
                          lista({0, -1, 2})};
         },
         [](EscenaDialogo&, Textbox& b) {
             EXPECT_TRUE(b.emotes[0].es(-1));  // 0 is the marker: frame 0 cannot be chosen
             EXPECT_TRUE(b.emotes[1].es(-1));
             EXPECT_TRUE(b.emotes[2].es(2));
             EXPECT_TRUE(b.executeScript[0].es(0));  // -1 is the marker
             EXPECT_TRUE(b.executeScript[1].es(0));
             EXPECT_TRUE(b.executeScript[2].es_lista());
         }},
        {"eleven parameters act like two",
         [](EscenaDialogo&) {
             // The entries at positions three to ten are mostly well formed, yet the eleventh
             // element makes the builder drop them, so page 0 ends with the same defaults as a
             // two-element list. A caller must therefore not append extra values.
             return Lista{lista({"a", "b"}),
                          -1,
                          lista({lista({1, 4})}),
                          lista({lista({1, 2})}),
                          lista({1}),
                          lista({-1}),
                          0,
                          lista({lista({1, 255})}),
                          lista({3}),
                          lista({2}),
                          0};
         },
         [](EscenaDialogo&, Textbox& b) {
             EXPECT_EQ(numeros(b.effects[0]), (std::vector<double>{1, 0}));
             EXPECT_EQ(numeros(b.text_speed[0]), (std::vector<double>{1, 0.5}));
             EXPECT_TRUE(b.type[0].es(0));
             EXPECT_TRUE(b.nextline[0].es(0));
             EXPECT_EQ(numeros(b.text_col[0]), (std::vector<double>{1, 16777215}));
             EXPECT_TRUE(b.emotion[0].es(0));
             EXPECT_TRUE(b.emotes[0].es(-1));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        // The parameters come before the dialogue, since building them may create the speakers
        // that the pages look up.
        Lista p = c.parametros(e);
        rt::Handle<Textbox> h = e.dialogo(p);
        Textbox* b = e.engine().get(h);
        ASSERT_NE(b, nullptr);
        // The caller keeps the handle of the box it opened; this is what ties a speaker to its
        // dialogue.
        EXPECT_EQ(e.hablante().myTextbox, h);
        EXPECT_EQ(b->depth(), 99);
        EXPECT_EQ(b->x, 60);
        c.comprobar(e, *b);
    }
}

TEST(CreateDialogue, UnaSegundaLlamadaConLaCajaAbiertaNoDevuelveNada) {
    EscenaDialogo e;
    rt::Handle<Textbox> primera = e.dialogo({"Primera", -1});
    ASSERT_TRUE(e.engine().get(primera));
    // Two pages against the first call's one, so a box that was replaced or refilled would show in
    // the page count as well as in the text.
    rt::Handle<Textbox> segunda = e.dialogo({lista({"Otra", "más"}), -1});
    EXPECT_FALSE(segunda);
    EXPECT_EQ(e.engine().count<Textbox>(), 1);
    EXPECT_EQ(e.caja()->paginas(), 1);
    EXPECT_EQ(e.caja()->text[0].texto(), "Primera");
    EXPECT_EQ(e.hablante().myTextbox, primera);
}

TEST(CreateDialogue, LaCajaMideLaMEnLaFuenteDeLaPrimeraPagina) {
    EscenaDialogo e;
    e.dialogo({"Hola", -1});
    rt::Graphics& g = e.graficos();
    g.state.font = e.fuente("ftn_dialogo");
    g.state.font_is_sprite = false;
    // A width of 0 would let the comparison below pass with nothing measured. The font is set
    // first because string_width measures in the font of the current state.
    ASSERT_GT(g.string_width("M"), 0);
    EXPECT_EQ(e.caja()->charSize, g.string_width("M"));
    EXPECT_EQ(e.caja()->stringHeight, g.string_height("M"));
}

TEST(CreateDialogue, SinPaginasLaCajaSeCierraYLoDice) {
    EscenaDialogo e;
    // An explicit empty list is a dialogue of zero pages. The box is created and closes itself at
    // once, so the returned handle is not empty but resolves to nothing: callers have to look it
    // up before using the box.
    rt::Handle<Textbox> h = e.dialogo({Valor(Lista{}), -1});
    EXPECT_TRUE(h);
    EXPECT_EQ(e.engine().get(h), nullptr);
    EXPECT_TRUE(e.engine().log().contains("page 0 is missing"));
}

TEST(PersonajeHablante, DosLlamadasCreanUnaInstanciaYDevuelvenElTipo) {
    EscenaDialogo e;
    // The first call creates the missing character and the second finds it. Both return the type
    // and not the instance, which is the form a speaker list accepts for "the first of this kind".
    Valor a = personaje_hablante(e.hablante(), tipo_de<Personaje1>());
    Valor b = personaje_hablante(e.hablante(), tipo_de<Personaje1>());
    EXPECT_EQ(e.engine().count<Personaje1>(), 1);
    EXPECT_EQ(a.objeto(), &tipo_de<Personaje1>());
    EXPECT_EQ(b.objeto(), &tipo_de<Personaje1>());
    Personaje1* p = e.engine().first<Personaje1>();
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->depth(), 0);
    EXPECT_EQ(p->myName, "Persona 1");  // its creation ran
}

TEST(ScriptExecuteAlt, DeCeroADieciseisParametrosYNadaConDiecisiete) {
    struct Caso {
        size_t parametros;
        bool corre;
    };
    for (const Caso& c : {Caso{0, true}, Caso{16, true}, Caso{17, false}}) {
        SCOPED_TRACE(c.parametros);
        EscenaDialogo e;
        std::vector<double> recibidos;
        int llamadas = 0;
        rt::Instance* quien = nullptr;
        // The script keeps references to the locals of this iteration. That works because
        // script_execute_alt runs it during the call, before they go out of scope.
        Valor guion = [&](rt::Instance& self, const Lista& p) {
            ++llamadas;
            quien = &self;
            for (const Valor& v : p) recibidos.push_back(v.numero());
        };
        Lista p;
        // The values are 1, 2, 3 and so on, so a lost, repeated or reordered parameter would be
        // noticed.
        for (size_t i = 0; i < c.parametros; ++i) p.push_back(double(i + 1));
        script_execute_alt(e.hablante(), guion, p);
        // Sixteen is the last accepted count. With seventeen the script is not run at all, as
        // opposed to being run with the first sixteen.
        EXPECT_EQ(llamadas, c.corre ? 1 : 0);
        if (c.corre) {
            EXPECT_EQ(quien, &e.hablante());
            ASSERT_EQ(recibidos.size(), c.parametros);
            for (size_t i = 0; i < c.parametros; ++i) EXPECT_EQ(recibidos[i], double(i + 1));
        }
        EXPECT_EQ(e.engine().log().contains("at most 16"), !c.corre);
    }
}

TEST(ChangeVariable, PorNombreEnUnaInstanciaOEnLaUltimaDeUnTipo) {
    EscenaDialogo e;
    auto& p1 = e.engine().create<Personaje1>(0, 0, 0);
    auto& p1b = e.engine().create<Personaje1>(0, 0, 0);
    change_variable(e.hablante(), rt::Handle<>(p1.id()), "myName", "Ana");
    // A type reaches its most recently created instance, p1b, and leaves p1 alone. This is the
    // opposite of a speaker list, where a type means the first instance.
    change_variable(e.hablante(), tipo_de<Personaje1>(), "myText", "Hola");
    change_variable(e.hablante(), tipo_de<Personaje1>(), "myPortraitTalk_x", 3);
    EXPECT_EQ(p1.myName, "Ana");
    EXPECT_TRUE(p1.myText.es(-1));
    EXPECT_EQ(p1b.myText.texto(), "Hola");
    EXPECT_EQ(p1b.myPortraitTalk_x, 3);

    // Nothing changes for a missing target, an unknown name or a value of the wrong kind.
    e.engine().log().clear();
    // The five refusals in order: no instance of the type, an empty handle, an unknown field name,
    // a number for a text field and a text for a sound field. Each writes one log line, which
    // gives the count of 5 below.
    change_variable(e.hablante(), tipo_de<Personaje2>(), "myName", "Nadie");
    change_variable(e.hablante(), rt::Handle<>(rt::kNoInstance), "myName", "Nadie");
    change_variable(e.hablante(), rt::Handle<>(p1.id()), "miNombre", "Nadie");
    change_variable(e.hablante(), rt::Handle<>(p1.id()), "myName", 7);
    change_variable(e.hablante(), rt::Handle<>(p1.id()), "myVoice", "snd_voice1");
    EXPECT_EQ(p1.myName, "Ana");
    // The voice is still the one the character was created with, so a refused value leaves the
    // field untouched.
    EXPECT_EQ(p1.myVoice, e.sonido("snd_voice2"));
    EXPECT_EQ(e.engine().log().lines().size(), 5u);
}

TEST(CreateInstanceLayer, CreaElTipoEnLaProfundidadDada) {
    EscenaDialogo e;
    create_instance_layer(e.hablante(), 30, 40, -7, tipo_de<Personaje2>());
    Personaje2* p = e.engine().first<Personaje2>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 30);
    EXPECT_EQ(p->y, 40);
    EXPECT_EQ(p->depth(), -7);
}

TEST(SpeakerBase, ValoresDeCreacionYSuPropioDialogoEnElPrimerPaso) {
    // Both speakers are in the room before its first step, the plain one first. It therefore gets
    // its turn before the other and shows that a speaker without text neither opens a box nor
    // stops the next one.
    EscenaDialogo e([](rt::Engine& en) {
        en.create<Speaker>(100, 300, 0);
        en.create<prueba::SpeakerConTexto>(120, 300, 0);
    });
    Speaker* s = e.engine().first<Speaker>();
    EXPECT_EQ(s->myName, "Blue");
    EXPECT_EQ(s->myPortrait, e.sprite("spr_portrait_personaje_1"));
    EXPECT_EQ(s->myVoice, e.sonido("snd_voice1"));
    EXPECT_EQ(s->myFont, e.fuente("ftn_dialogo"));
    // -1 stands for "none" in the optional portraits and their offsets, and the same marker in
    // myText means that there is nothing to say.
    EXPECT_EQ(s->myPortraitTalk, -1);
    EXPECT_EQ(s->myPortraitIdle_y, -1);
    EXPECT_TRUE(s->myText.es(-1));
    EXPECT_FALSE(s->myTextbox);

    e.frames(1);
    // The plain speaker has no content and opens nothing; the one after it opens its page.
    Textbox* b = e.caja();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text[0].texto(), "Hola");
    auto* con_texto = e.engine().first<prueba::SpeakerConTexto>();
    EXPECT_EQ(con_texto->myTextbox, rt::Handle<Textbox>(*b));
    // The box is created at the x of the speaker that opened it, 120, and not at the plain
    // speaker's 100.
    EXPECT_EQ(b->x, 120);
    e.frames(5);
    EXPECT_EQ(con_texto->contenidos, 1);  // while the box is open the speakers' steps do nothing

    // Closing removes every speaker, of the base kind and derived.
    e.tocar();
    // The first touch completes the page and this one leaves it. It is the only page, so the box
    // closes.
    e.tocar();
    EXPECT_EQ(e.caja(), nullptr);
    EXPECT_FALSE(e.engine().exists<Speaker>());
    EXPECT_TRUE(e.engine().exists<HablantePrueba>());  // not a speaker kind
}

}  // namespace
