// The typewriter text that texto_pausado creates: one more character every `velocidad` steps, each
// with its sound, drawn in the world layer. Characters are UTF-8 characters, so "ñ" is one.
#pragma once

#include <string>

#include "runtime/instance.h"

namespace juego {

class TextoPausado : public rt::Instance {
    RT_KIND(TextoPausado, rt::Instance)
  public:
    std::string texto;          // the whole text to write
    std::string textoMostrado;  // what is written so far
    int direccion_texto = 1;    // 1 left, 2 centre, 3 right; another value keeps the alignment in force
    int velocidad = 10;         // steps per character
    double xx = 0, yy = 0;      // where the text is drawn, in room units
    int LongitudActual = 1;     // the number of the next character to write, from 1

    // The first alarm is armed here with the default speed, before the creator sets its own: the
    // first character always comes 10 steps after the creation.
    void on_create() override;
    // 0 writes the next character; 1 (armed by nothing) removes the text.
    void on_alarm(int i) override;
    void on_draw() override;
};

}  // namespace juego
