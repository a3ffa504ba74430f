// Pictures of the dialogue box through the real renderer over a small level scene, written as PNGs
// to look at: the level dialogue's first page half revealed and complete, a page with the rainbow,
// wave, swing and pulse effects and an emote, a choice page, and a page with no portrait or name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/dialogo.h"
#include "frontend/textbox.h"
#include "run/escena.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

using namespace juego;

namespace {

struct Captura {
    std::unique_ptr<rt::Window> ventana;
    std::unique_ptr<rt::GlGraphics> gl;
    std::unique_ptr<prueba::Escena> escena;
    std::string error;

    // A level scene at level 1 with the world standing still; `colocar` places the speakers.
    explicit Captura(std::function<void(rt::Instance&)> colocar = {}) {
        ventana = rt::Window::open(true, "captura", &error);
        if (!ventana) return;
        gl = std::make_unique<rt::GlGraphics>();
        escena = std::make_unique<prueba::Escena>(colocar, 1, gl.get());
        gl->attach(&escena->engine().assets(), prueba::carpeta_recursos());
        escena->estado().velocidad = 0;
    }
    rt::Engine& engine() { return escena->engine(); }
    void tocar() { escena->arnes().tap(540, 1500); }

    // Saves the last frame and returns it.
    rt::Image guardar(const std::string& nombre) { return prueba::capturar(*gl, nombre + ".png"); }
};

// Pixels of the text area below the panel's top that are near white (the letters).
int claros_en_el_texto(const rt::Image& img) {
    int n = 0;
    for (int y = 545; y < 690; ++y)
        for (int x = 450; x < 1050; ++x) {
            const uint8_t* p = &img.rgba[size_t(4 * (y * img.width + x))];
            n += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    return n;
}

TEST(CapturaDialogo, PrimeraPaginaDelNivelAMediasYCompleta) {
    Captura c([](rt::Instance& s) { s.engine().create<Dialogo>(150, kYSuelo, 0); });
    if (!c.ventana) GTEST_SKIP() << "no OpenGL ES context: " << c.error;
    c.escena->frames(60);
    ASSERT_NE(c.engine().first<Textbox>(), nullptr);
    EXPECT_LT(c.engine().first<Textbox>()->charCount, rt::Fixed(68));
    rt::Image a_medias = c.guardar("dialogo_pagina0_a_medias");
    c.tocar();
    rt::Image completa = c.guardar("dialogo_pagina0_completa");
    EXPECT_GT(claros_en_el_texto(completa), claros_en_el_texto(a_medias));
    EXPECT_GT(claros_en_el_texto(a_medias), 0);
}

TEST(CapturaDialogo, PaginaConEfectosYUnEmote) {
    Captura c([](rt::Instance& s) { s.engine().create<Personaje1>(150, kYSuelo, 0); });
    if (!c.ventana) GTEST_SKIP() << "no OpenGL ES context: " << c.error;
    // Four stretches, one effect each from 3 (rainbow) to 6 (pulse), starting where each begins.
    const std::string tramos[] = {"Un arco iris que corre, ", "una ola de colores, ", "letras que se mecen ",
                                  "y letras que laten."};
    std::string texto;
    Lista pares;
    for (int i = 0; i < 4; ++i) {
        pares.push_back(int(rt::decode_utf8(texto).size()) + 1);
        pares.push_back(3 + i);
        texto += tramos[i];
    }
    Personaje1& p = *c.engine().first<Personaje1>();
    // Revealed fast rather than by a touch, which would fade the emote.
    create_dialogue(
        p, {texto, -1, lista({Valor(pares)}), lista({lista({1, 5})}), 0, 0, 0, 0, lista({1}), lista({3})});
    c.escena->frames(60);
    EXPECT_GE(c.engine().first<Textbox>()->charCount, rt::Fixed(int(rt::decode_utf8(texto).size())));
    ASSERT_NE(c.engine().first<Emote>(), nullptr);
    c.guardar("dialogo_efectos");
    // Each letter is a text draw of its own, yet they share the font's atlas page and batch.
    EXPECT_LE(c.gl->draw_calls_last_frame(), 4);
}

TEST(CapturaDialogo, PaginaDeOpciones) {
    Captura c([](rt::Instance& s) { s.engine().create<Personaje2>(150, kYSuelo, 0); });
    if (!c.ventana) GTEST_SKIP() << "no OpenGL ES context: " << c.error;
    Personaje2& p = *c.engine().first<Personaje2>();
    create_dialogue(p, {lista({lista({"Sí, vamos.", "No, todavía no.",
                                      "Cuéntame otra vez qué hay más allá de las montañas del desierto."}),
                               "Fin."}),
                        -1, 0, 0, lista({1})});
    c.escena->frames(2);
    c.engine().input().key_down(rt::Key::Down);
    c.escena->frames(1);
    c.engine().input().key_up(rt::Key::Down);
    c.escena->frames(2);
    EXPECT_EQ(c.engine().first<Textbox>()->choice, 1);
    c.guardar("dialogo_opciones");
}

TEST(CapturaDialogo, PaginaSinRetratoNiNombre) {
    Captura c;
    if (!c.ventana) GTEST_SKIP() << "no OpenGL ES context: " << c.error;
    create_textevent(c.escena->colocador(),
                     {"Una voz sin cara te habla desde el otro lado del desierto.", -1});
    c.tocar();
    c.escena->frames(2);
    const Textbox& b = *c.engine().first<Textbox>();
    EXPECT_EQ(b.name[0], "None");
    c.guardar("dialogo_sin_retrato");
}

}  // namespace
