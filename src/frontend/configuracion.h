// The settings popup. Its background is declared ahead of the popup so the popup guard can already
// count it; the popup itself gives it its toggles, its closing and its drawing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoConfiguracion : public rt::Instance {
    RT_KIND(FondoConfiguracion, rt::Instance)
};

}  // namespace juego
