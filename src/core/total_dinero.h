// The coin balance widget: the coin icon and the live balance with thousands separators, and the
// reward confetti drawn over them. Its creators are the run-end screens and the booster buy dialog.
#pragma once

#include "runtime/instance.h"

namespace juego {

// Reads EstadoGlobal.TotalMonedas in every draw, so a payout shows in the next frame drawn.
class TotalDinero : public rt::Instance {
    RT_KIND(TotalDinero, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_total_dinero"; }
    void on_draw() override {}
    void on_draw_overlay() override;
};

}  // namespace juego
