// The pre-run booster menu. Its background is declared ahead of the menu so the popup guard can
// already count it; the menu itself gives it its boosters, buttons and drawing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoMenuPrepartida : public rt::Instance {
    RT_KIND(FondoMenuPrepartida, rt::Instance)
};

}  // namespace juego
