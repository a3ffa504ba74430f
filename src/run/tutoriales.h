// The spotlights that teach a screen: each darkens everything but one control and points at it with
// its own sprite. Tutorial3 lights the missions button while a mission waits to be cashed and the
// missions tutorial was never shown; the button's tap swaps it for Tutorial4, which lights the
// first completed row of the missions panel until a mission is cashed. Tutorial5 lights the first
// booster of the pre-run menu; the menu creates and removes it.
#pragma once

#include "runtime/instance.h"

namespace juego {

// The hole of a spotlight, in overlay pixels. The renderer fills rectangles edges included: the dark
// bands above and below take the edge rows, the side bands run between them and take the edge
// columns, so each pixel outside the hole is dimmed exactly once and only the pixels strictly
// between the edges keep what is behind them.
struct HuecoFoco {
    double izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
};

// Placed by the missions button's room. It removes itself at creation unless a mission waits to be
// cashed and the missions tutorial was never shown.
class Tutorial3 : public rt::Instance {
    RT_KIND(Tutorial3, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_tutorial3"; }
    void on_create() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    HuecoFoco hueco() const;
};

class Tutorial4 : public rt::Instance {
    RT_KIND(Tutorial4, rt::Instance)
  public:
    int numMisionCumplida = 0;  // the panel row it lights, 0 to 3

    const char* default_sprite() const override { return "spr_tutorial4"; }
    void on_draw() override {}
    void on_draw_overlay() override;
    HuecoFoco hueco() const;
};

// Its hole and its sprite both stand where it stands relative to the view.
class Tutorial5 : public rt::Instance {
    RT_KIND(Tutorial5, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_tutorial5"; }
    void on_draw() override {}
    void on_draw_overlay() override;
    HuecoFoco hueco() const;
};

}  // namespace juego
