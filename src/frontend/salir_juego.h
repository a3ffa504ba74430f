// The quit popup ("QUIERES SALIR?"): its background, which counts for the popup guard and closes 2
// steps after a touch held outside its panel, and its two buttons, "yes" (the game ends) and "no".
// Everything here draws on the overlay only.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoSalirJuego : public rt::Instance {
    RT_KIND(FondoSalirJuego, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_fondo_salir_juego"; }
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// Ends the game at once: nothing is left to save, every change is on disk when it is made.
class ConfirmarSalirJuego : public rt::Instance {
    RT_KIND(ConfirmarSalirJuego, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_confirmar_salir_juego"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

class RechazarSalirJuego : public rt::Instance {
    RT_KIND(RechazarSalirJuego, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_rechazar_salir_juego"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// Opens the popup at the view centre, its background behind its two buttons.
void abrir_salir_juego(const rt::Instance& self);

}  // namespace juego
