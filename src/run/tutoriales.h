// The spotlights that teach a screen: each darkens everything but one control. Tutorial5 lights
// the first booster of the pre-run menu; the menu creates and removes it, and its drawing comes
// with the other spotlights.
#pragma once

#include "runtime/instance.h"

namespace juego {

class Tutorial5 : public rt::Instance {
    RT_KIND(Tutorial5, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_tutorial5"; }
    void on_draw() override {}
};

}  // namespace juego
