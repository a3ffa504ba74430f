// The level dialogue and its speakers, placed in test rooms (no room of the game places one), and
// the dialogue trigger with its refusals.
#include "frontend/dialogo.h"

#include <gtest/gtest.h>

#include "frontend/escena_dialogo.h"

using namespace juego;
using prueba::EscenaDialogo;
using Layer = rt::RecordingGraphics::Layer;

namespace {

// Sixty-eight characters, counting the accented í as one although it takes two bytes in UTF-8; the
// check on str_len below relies on this, so changing the text means changing that number too.
const char* const kPagina0 = "Hola, soy la Persona 1. Este texto de prueba llena una línea entera.";

// The scene creates its own HablantePrueba before it calls this, so the room holds a plain caller
// next to the dialogue; that caller has no step and opens nothing by itself.
void colocar_dialogo(rt::Engine& e) {
    e.create<Dialogo>(100, 320, 0);
}

TEST(Dialogo, EnElNivelUnoAbreSusDosPaginasYAlCerrarSeVaConSusHablantes) {
    EscenaDialogo e(colocar_dialogo, 1);
    Dialogo* d = e.engine().first<Dialogo>();
    EXPECT_EQ(d->myName, "Blue");  // the speaker base's creation
    e.frames(1);
    Textbox* b = e.caja();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(d->myTextbox, rt::Handle<Textbox>(*b));
    EXPECT_EQ(e.engine().count<Personaje1>(), 1);
    EXPECT_EQ(e.engine().count<Personaje2>(), 1);
    // This reference, like d and b, is good only until the touches that close the box, because the
    // closing takes the dialogue and its speakers out of the room.
    const Personaje1& p1 = *e.engine().first<Personaje1>();
    EXPECT_EQ(p1.x, 0);
    EXPECT_EQ(p1.myPortraitTalk, -1);  // its creation replaced the base's: no talking portrait

    ASSERT_EQ(b->paginas(), 2);
    EXPECT_EQ(b->text[0].texto(), kPagina0);
    EXPECT_EQ(b->text[1].texto(), "Texto 2.");
    // A count of characters, not bytes: the text of page 0 has 68 characters but 69 bytes in
    // UTF-8.
    EXPECT_EQ(b->str_len, 68);
    struct Pagina {
        const char* nombre;
        const char* retrato;
    };
    const Pagina paginas[] = {{"Persona 1", "spr_portrait_personaje_1"},
                              {"Persona 2", "spr_portrait_personaje_2"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b->name[size_t(i)], paginas[i].nombre);
        EXPECT_EQ(b->portrait[size_t(i)], e.sprite(paginas[i].retrato));
        EXPECT_EQ(b->voice[size_t(i)], e.sonido("snd_voice2"));
        EXPECT_EQ(b->font[size_t(i)], e.fuente("ftn_dialogo"));
        // Every other field at its default: white, 0.5 a frame, no effect, no emote, no callback.
        EXPECT_EQ(b->text_speed[size_t(i)].lista()[1].numero(), 0.5);
        // Index 1 picks the value out of a page's list: a list such as {1, 3} would give 3 here.
        EXPECT_EQ(b->text_col[size_t(i)].lista()[1].numero(), 16777215);
        EXPECT_EQ(b->effects[size_t(i)].lista()[1].numero(), 0);
        EXPECT_TRUE(b->emotes[size_t(i)].es(-1));
        EXPECT_TRUE(b->executeScript[size_t(i)].es(0));
    }
    // Page 0 belongs to the Personaje1 instance, not to the Dialogo that opened the box.
    EXPECT_EQ(b->speaker[0], rt::Handle<>(p1.id()));
    EXPECT_FALSE(e.engine().exists<Emote>());

    // Long enough for some letters to appear and sound. The test caller's own voice is snd_voice1,
    // so its count staying at 0 shows that the pages speak with the voice they were given.
    e.frames(5);
    EXPECT_GT(e.veces("snd_voice2"), 0);
    EXPECT_EQ(e.veces("snd_voice1"), 0);
    EXPECT_NE(e.texto("Persona 1"), nullptr);
    // Each page takes a pair of touches and each touch runs two frames: after the first pair the
    // page index is 1, and after the second the box is gone.
    e.tocar();
    e.tocar();
    EXPECT_EQ(b->page, 1);
    e.frames(1);
    EXPECT_NE(e.texto("Persona 2"), nullptr);
    e.tocar();
    e.tocar();
    EXPECT_FALSE(e.caja());
    EXPECT_FALSE(e.engine().exists<Dialogo>());
    EXPECT_FALSE(e.engine().exists<Personaje1>());
    EXPECT_FALSE(e.engine().exists<Personaje2>());
    e.frames(5);
    EXPECT_FALSE(e.caja());  // gone for good: it spoke once
}

TEST(Dialogo, EnOtroNivelNoAbreNada) {
    EscenaDialogo e(colocar_dialogo, 2);
    e.frames(10);
    EXPECT_FALSE(e.caja());
    EXPECT_TRUE(e.engine().exists<Dialogo>());
    EXPECT_FALSE(e.engine().exists<Personaje1>());
    // These tests pass -1 where a value is absent, and that marker must not end up drawn as text.
    for (const auto* t : e.graficos().texts_on(Layer::Overlay)) EXPECT_NE(t->text, "-1");
}

TEST(Dialogo, UnHablanteColocadoConOtraCajaAbiertaNuncaHabla) {
    EscenaDialogo e(colocar_dialogo, 1);
    e.frames(1);
    ASSERT_TRUE(e.caja());
    // Created one frame after the dialogue opened its box, so from its very first step this
    // speaker finds a box already open.
    auto& tarde = e.engine().create<prueba::SpeakerConTexto>(150, 320, 0);
    e.frames(3);
    EXPECT_EQ(tarde.contenidos, 0);  // waits while the box is open
    // Two pages at two touches each close the first dialogue. The late speaker then disappears
    // with it instead of opening its own page "Hola", and tarde must not be read from here on.
    for (int i = 0; i < 4; ++i) e.tocar();
    EXPECT_FALSE(e.caja());
    EXPECT_FALSE(e.engine().exists<prueba::SpeakerConTexto>());
    e.frames(5);
    EXPECT_FALSE(e.caja());
}

TEST(Textevent, AbreSuDialogoSinRetratoNiNombreYSeVaAlCerrarse) {
    EscenaDialogo e;
    // The arguments are the pages' texts, -1 for the speaker and the effects with one list per
    // page. No frame runs before the checks below, so the trigger and its box must both exist when
    // the call returns.
    rt::Handle<Textevent> h =
        create_textevent(e.hablante(), {lista({"Uno", "Dos"}), -1, lista({lista({1, 3})})});
    Textevent* t = e.engine().get(h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->depth(), -99);
    Textbox* b = e.caja();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(t->myTextbox, rt::Handle<Textbox>(*b));
    EXPECT_EQ(b->speaker[0], rt::Handle<>(t->id()));  // the trigger speaks its own pages
    EXPECT_EQ(b->name[0], "None");
    EXPECT_EQ(b->portrait[0], rt::kNone);
    EXPECT_EQ(b->voice[0], e.sonido("snd_voice2"));
    EXPECT_EQ(b->effects[0].lista()[1].numero(), 3);
    EXPECT_EQ(b->pos_x, 240);  // no portrait: the panel's width centred
    for (int i = 0; i < 4; ++i) e.tocar();
    EXPECT_FALSE(e.caja());
    EXPECT_FALSE(e.engine().exists<Textevent>());
}

TEST(Textevent, Negativas) {
    struct Caso {
        const char* nombre;
        std::function<rt::Handle<Textevent>(EscenaDialogo&)> abrir;
        bool devuelve;        // a handle at all (to a live trigger or to one already gone)
        const char* abierta;  // the text of the one box open afterwards
    };
    const Caso casos[] = {
        {"while a trigger exists: no handle",
         [](EscenaDialogo& e) {
             create_textevent(e.hablante(), {"Primero", -1});
             return create_textevent(e.hablante(), {"Segundo", -1});
         },
         false, "Primero"},
        {"while a box is open: the trigger removes itself in its creation",
         [](EscenaDialogo& e) {
             e.dialogo({"Abierta", -1});
             return create_textevent(e.hablante(), {"Otra", -1});
         },
         true, "Abierta"},
    };
    // Both refusals leave h without a live trigger, but in different ways: in the first case the
    // handle is empty, while in the second it is set and get() finds nothing behind it. The box
    // that was open before has to survive with its own text.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        rt::Handle<Textevent> h = c.abrir(e);
        EXPECT_EQ(bool(h), c.devuelve);
        EXPECT_EQ(e.engine().get(h), nullptr);
        EXPECT_EQ(e.engine().count<Textbox>(), 1);
        EXPECT_EQ(e.caja()->text[0].texto(), c.abierta);
    }
}

TEST(Textevent, UnoColocadoSinCajaSeVaEnSuPrimerPasoYUnSegundoAlCrearse) {
    EscenaDialogo e([](rt::Engine& en) {
        en.create<Textevent>(0, 0, -99);
        en.create<Textevent>(0, 0, -99);
    });
    // No frame has run since the room started, so the count of 1 shows that the second trigger
    // went during its creation because the first existed. The first then goes in the next frame,
    // having no box to wait for.
    EXPECT_EQ(e.engine().count<Textevent>(), 1);
    e.frames(1);
    EXPECT_FALSE(e.engine().exists<Textevent>());
    EXPECT_FALSE(e.caja());
}

}  // namespace
