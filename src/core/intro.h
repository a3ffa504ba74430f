// The boot: the object Intro of the first room rm_arranque, which sets up the services, the save
// file and the game-wide record, and after 120 frames leaves for the menu or the first-run title.
#pragma once

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace rt {
class Engine;
}

namespace juego {

class Intro : public rt::Instance {
    RT_KIND(Intro, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_intro"; }

    rt::Fixed alfa = 0;  // the boot picture fades in by 0.05 a frame

    void on_create() override;  // the start-up sequence
    void on_step() override;
    void on_alarm(int i) override;
    void on_draw() override;
};

// The skin to wear for a stored skin number: skin 1 when the number has no walking sprite.
int skin_con_sprite(const rt::Engine& engine, int skin);

// Clears the booster choice: no booster selected for the next run.
void iniciar_booster_en_0(const rt::Instance& self);

}  // namespace juego
