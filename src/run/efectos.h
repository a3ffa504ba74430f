// Debris bursts and after-image trails: purely visual, they change no game state.
#pragma once

#include <vector>

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

// One fading fragment of a broken object's sprite; it flies on its own, not with the world.
class BreakableChunk : public rt::Instance {
    RT_KIND(BreakableChunk, rt::Instance)
  public:
    int left = 0, top = 0, width = 0, height = 0;
    double xspeed = 0, yspeed = 0;
    rt::Fixed fade = 1;
    rt::Fixed fade_rate = 0.01;

    void on_create() override;
    void on_draw() override;
};

// Breaks the caller into n fragments of its own sprite; call it just before destroying the caller.
void efecto_destruir_objeto(rt::Instance& self, int n);

// Trail state of one instance: count slots, oldest first; made by the first efecto_trail call.
struct EstadoTrail {
    bool creado = false;
    int number_of_after_images = 0;
    int spacing = 0;  // frames left before the next sample
    rt::Fixed fade_length = 0;
    int colour = 16777215;
    std::vector<double> trail_x, trail_y;
    std::vector<rt::Fixed> alpha;
    std::vector<bool> ocupado;
};

// Draws the caller's fading after-images; call it from the draw, before the caller's own sprite.
void efecto_trail(rt::Instance& self, EstadoTrail& estado, int count, int spacing, rt::Fixed fade,
                  int colour);

}  // namespace juego
