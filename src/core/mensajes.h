// The two message widgets every screen shares: the modal box with its "Continuar" button, and the
// self-closing banner near the top. Both draw only on the overlay; at most one of each exists.
#pragma once

#include <string>

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

// The modal box: a dimmed screen, a panel, a text and "Continuar". Its sprite is the button and the
// tap area. While it exists the popup guard reports a popup.
class MensajeGeneral : public rt::Instance {
    RT_KIND(MensajeGeneral, rt::Instance)
  public:
    std::string _texto;
    // Closed by its tap, and gone in its own step: until then the guard still counts it, so no
    // control that gets the same tap after it acts on it.
    bool cerrando = false;

    const char* default_sprite() const override { return "spr_mensaje_general"; }
    void on_tap(const rt::Gesture& g) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// The banner: it widens its frame sideways from the centre, fades its text in, holds it for four
// seconds and fades out. It takes no input and blocks nothing.
class MensajeGui : public rt::Instance {
    RT_KIND(MensajeGui, rt::Instance)
  public:
    std::string texto;
    int limiteAnchura = 40;  // fully open
    int anchura = 1;
    bool iniciarMensaje = true;    // opening or holding
    rt::Fixed alfa = 0;            // the text's
    bool activarContador = false;  // the hold has been started
    // The frame's opacity, kept exact; image_alpha follows it.
    rt::Fixed alfa_marco = 0;

    const char* default_sprite() const override { return "spr_mensaje_gui"; }
    void on_create() override;
    void on_step() override;
    void on_alarm(int i) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// Each opens its widget with the text unless one of its kind already exists (a banner still fading
// out counts); the text is then dropped, not queued.
void mostrar_mensaje(const rt::Instance& self, std::string texto);
void mostrar_mensaje_gui(const rt::Instance& self, std::string texto);

}  // namespace juego
