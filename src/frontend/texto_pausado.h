// The typewriter text that texto_pausado creates. Declared with the fields its creator sets; the
// typewriter itself (one character every `velocidad` steps, its sound and its drawing) comes later.
#pragma once

#include <string>

#include "runtime/instance.h"

namespace juego {

class TextoPausado : public rt::Instance {
    RT_KIND(TextoPausado, rt::Instance)
  public:
    std::string texto;
    int direccion_texto = 1;  // 1 left, 2 centre, 3 right
    int velocidad = 10;       // steps per character
    double xx = 0, yy = 0;    // where the text is drawn, in room units
};

}  // namespace juego
