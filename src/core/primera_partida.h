// The first run: the title room rm_inicio with ControlInicio (name entry and the blinking prompt)
// and the story room rm_historia with Historia, whose last picture leads into level 1. While no
// name is stored, a tap on the title asks for one again.
#pragma once

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

class ControlInicio : public rt::Instance {
    RT_KIND(ControlInicio, rt::Instance)
  public:
    rt::Fixed alfa = 1;  // the prompt's transparency

    void on_create() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_global_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

class Historia : public rt::Instance {
    RT_KIND(Historia, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_historia"; }

    int imagen = 0;      // the picture shown, a frame of the sprite
    rt::Fixed alfa = 1;  // the picture's opacity while it fades in

    void on_create() override;
    void on_global_tap(const rt::Gesture& g) override;
    void on_draw() override;
};

}  // namespace juego
