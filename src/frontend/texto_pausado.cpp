// The typewriter text.
#include "frontend/texto_pausado.h"

#include <cstdint>
#include <string_view>

#include "core/sonido.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kVelocidadInicial = 10;

// UTF-8 continuation bytes have the form 10xxxxxx, so their top two bits tell them from the first
// byte of a character.
bool continua_caracter(char c) {
    return (std::uint8_t(c) & 0xC0) == 0x80;
}

// Character number n (from 1) of the UTF-8 text, or an empty view past its end. A stray
// continuation byte belongs to the character before it.
std::string_view caracter(std::string_view texto, int n) {
    // Each pass skips one first byte and its continuation bytes, so i ends on the first byte of
    // character n. In "añb" with n = 3, i goes 0, 1, 3, because ñ takes two bytes.
    std::size_t i = 0;
    for (int k = 1; k < n && i < texto.size(); ++k)
        for (++i; i < texto.size() && continua_caracter(texto[i]); ++i) {
        }
    if (i >= texto.size()) return {};
    std::size_t fin = i + 1;
    while (fin < texto.size() && continua_caracter(texto[fin])) ++fin;
    return texto.substr(i, fin - i);
}

}  // namespace

void TextoPausado::on_create() {
    texto.clear();
    textoMostrado.clear();
    direccion_texto = 1;
    velocidad = kVelocidadInicial;
    xx = x;
    yy = y;
    LongitudActual = 1;
    alarm[0] = velocidad;
}

void TextoPausado::on_alarm(int i) {
    if (i == 1) {
        destroy();
        return;
    }
    if (i != 0) return;
    // For a number below 1 the loop in caracter would not run and would yield the first character,
    // so such a number becomes an empty view here.
    const std::string_view c = LongitudActual >= 1 ? caracter(texto, LongitudActual) : std::string_view();
    // Returning without arming the alarm again ends the writing, also when the text is still empty
    // at the first alarm.
    if (c.empty()) return;
    textoMostrado.append(c);
    alarm[0] = velocidad;
    ++LongitudActual;
    reproducir_sonido(*this, "snd_texto_pausado");
}

void TextoPausado::on_draw() {
    rt::Graphics& g = engine().gfx();
    g.state.font = engine().assets().font("ftn_texto");
    g.state.font_is_sprite = false;
    g.state.valign = rt::VAlign::Middle;
    switch (direccion_texto) {
        case 1:
            g.state.halign = rt::HAlign::Left;
            break;
        case 2:
            g.state.halign = rt::HAlign::Center;
            break;
        case 3:
            g.state.halign = rt::HAlign::Right;
            break;
        default:
            break;
    }
    g.draw_text(xx, yy, textoMostrado);
}

}  // namespace juego
