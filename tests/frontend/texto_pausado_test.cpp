// The typewriter text: when each character appears and sounds, counted in UTF-8 characters, and
// where and how it is drawn.
#include "frontend/texto_pausado.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/interfaz.h"
#include "escena_ejemplos.h"

namespace {

using namespace juego;

// The frames after the creation in which the written text grew, what it was then, and the sounds.
TEST(TextoPausado, UnCaracterCadaVelocidadConSuSonido) {
    struct Caso {
        const char* nombre;
        std::string texto;
        int velocidad;
        bool sonido;
        std::vector<int> cuadros;
        std::vector<std::string> escritos;
        int sonidos;
    };
    const Caso casos[] = {
        {"3 characters at speed 5", "abc", 5, true, {10, 15, 20}, {"a", "ab", "abc"}, 3},
        {"the first after 10 whatever the speed", "xy", 30, true, {10, 40}, {"x", "xy"}, 2},
        {"an empty text", "", 5, true, {}, {}, 0},
        {"sound off writes silently", "abc", 5, false, {10, 15, 20}, {"a", "ab", "abc"}, 0},
        {"a two-byte letter is one character",
         "a\xC3\xB1o",
         4,
         true,
         {10, 14, 18},
         {"a", "a\xC3\xB1", "a\xC3\xB1o"},
         3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaEjemplos s;
        s.estado().sonido = c.sonido;
        texto_pausado(s.llamador(), 100, 150, 1, c.velocidad, c.texto);
        TextoPausado* t = s.engine().first<TextoPausado>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->depth(), -100);
        EXPECT_EQ(t->x, 0);
        EXPECT_EQ(t->y, 0);
        std::vector<int> cuadros;
        std::vector<std::string> escritos;
        for (int f = 1; f <= 120; ++f) {
            const std::string antes = t->textoMostrado;
            s.frames(1);
            if (t->textoMostrado != antes) {
                cuadros.push_back(f);
                escritos.push_back(t->textoMostrado);
            }
        }
        EXPECT_EQ(cuadros, c.cuadros);
        EXPECT_EQ(escritos, c.escritos);
        EXPECT_EQ(s.veces("snd_texto_pausado"), c.sonidos);
        EXPECT_EQ(t->alarm[0], -1) << "the alarm stops once the text is written";
        EXPECT_TRUE(t->alive()) << "the text stays";
    }
}

// Drawn in the world layer at (xx, yy) with its font, centred vertically, aligned by
// direccion_texto, in the colour in force; another value keeps the alignment in force.
TEST(TextoPausado, SeDibujaDondeYComoSeLePide) {
    struct Caso {
        int direccion;
        rt::HAlign en_vigor, esperada;
    };
    const Caso casos[] = {
        {1, rt::HAlign::Right, rt::HAlign::Left},
        {2, rt::HAlign::Left, rt::HAlign::Center},
        {3, rt::HAlign::Left, rt::HAlign::Right},
        {7, rt::HAlign::Right, rt::HAlign::Right},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direccion);
        prueba::EscenaEjemplos s;
        texto_pausado(s.llamador(), 60, 90, c.direccion, 1, "Hola");
        s.frames(12);
        s.graficos().state.halign = c.en_vigor;
        s.graficos().state.colour = 255;  // red
        s.frames(1);
        const auto textos = s.graficos().texts_on(rt::RecordingGraphics::Layer::World);
        ASSERT_EQ(textos.size(), 1u);
        EXPECT_EQ(textos[0]->text, "Hola");
        EXPECT_EQ(textos[0]->x, 60);
        EXPECT_EQ(textos[0]->y, 90);
        EXPECT_EQ(textos[0]->state.font, s.engine().assets().font("ftn_texto"));
        EXPECT_FALSE(textos[0]->state.font_is_sprite);
        EXPECT_EQ(textos[0]->state.valign, rt::VAlign::Middle);
        EXPECT_EQ(textos[0]->state.halign, c.esperada);
        EXPECT_EQ(textos[0]->corners[0], 255) << "no colour of its own";
        EXPECT_TRUE(s.graficos().texts_on(rt::RecordingGraphics::Layer::Overlay).empty());
    }
}

}  // namespace
