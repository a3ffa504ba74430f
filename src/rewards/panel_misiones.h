// The missions panel. Its background is declared ahead of the panel so the popup guard can already
// count it; the panel itself gives it its rows, its closing and its drawing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoControlMisiones : public rt::Instance {
    RT_KIND(FondoControlMisiones, rt::Instance)
};

}  // namespace juego
