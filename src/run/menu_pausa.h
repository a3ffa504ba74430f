// The pause menu. Its button is declared ahead of the menu so the run's end can already switch it
// off and on by kind; the menu itself gives it its place, drawing and taps.
#pragma once

#include "runtime/instance.h"

namespace juego {

// The pause button of the level rooms.
class BtnPausa : public rt::Instance {
    RT_KIND(BtnPausa, rt::Instance)
};

}  // namespace juego
