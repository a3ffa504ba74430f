// The pre-run booster menu. Its background is declared ahead of the menu so the popup guard can
// already count it; the menu itself gives it its boosters, buttons and drawing.
#pragma once

#include <cstdint>

#include "runtime/instance.h"

namespace juego {

class FondoMenuPrepartida : public rt::Instance {
    RT_KIND(FondoMenuPrepartida, rt::Instance)
};

// Opens the menu for the level over the current room (its view at the room origin): the choice is
// cleared, then the panel, the four boosters and the start button (with the random booster when a
// rewarded video is loaded) are created for the caller.
void crear_menu_prepartida(const rt::Instance& self, std::int64_t nivel);

}  // namespace juego
