// A drag threshold that holds in one room only. The screens that scroll under the finger (the
// credits, the skin shop's strip) want a finer one; leaving their room gives back the value found on
// entry, so a run after a visit tells taps from drags and measures swipes as before it.
#pragma once

#include <string>

#include "runtime/instance.h"

namespace juego {

// Keeps the threshold found on entry to `sala` and gives it back at the first room start elsewhere
// (or when another room asks for its own), then removes itself. It lives across room changes.
class UmbralArrastreDeSala : public rt::Instance {
    RT_KIND(UmbralArrastreDeSala, rt::Instance)
  public:
    std::string sala;
    double umbral_previo = 0;  // overlay units

    void on_room_start() override;
    void on_draw() override {}
    void restaurar();
};

// Sets the touch input's drag threshold to `pulgadas` for the caller's room. A second call in the
// same room keeps the value found on first entry; a call in another room first gives back the one
// an earlier room kept.
void umbral_arrastre_en_sala(const rt::Instance& self, double pulgadas);

// Gives back at once the value the caller's room kept, for a finer threshold that ends before its
// room does; nothing when the room kept none.
void devolver_umbral_arrastre(const rt::Instance& self);

}  // namespace juego
