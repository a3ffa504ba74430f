// The promotion of other games. Its background is declared ahead of the popup so the popup guard
// can already count it; the popup itself gives it its game, its button and its closing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoPromocionJuego : public rt::Instance {
    RT_KIND(FondoPromocionJuego, rt::Instance)
};

}  // namespace juego
