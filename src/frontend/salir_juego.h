// The quit popup ("QUIERES SALIR?"). Its background is declared ahead of the popup so the popup
// guard can already count it; the popup itself gives it its two buttons and its closing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoSalirJuego : public rt::Instance {
    RT_KIND(FondoSalirJuego, rt::Instance)
};

}  // namespace juego
