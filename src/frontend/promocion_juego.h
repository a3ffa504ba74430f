// The promotion of another game of ours: a panel with that game's icon and a "Jugar" button that
// opens its store page. Modal for the popup guard; it closes 3 steps after a touch held outside its
// panel. Nothing in play opens it yet.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/instance.h"

namespace juego {

// The store page of the promoted game `tipoJuego`, when it has one (1 and 2).
std::optional<std::string_view> direccion_juego_promocion(int tipoJuego);

class FondoPromocionJuego : public rt::Instance {
    RT_KIND(FondoPromocionJuego, rt::Instance)
  public:
    int tipoJuego = 1;  // the promoted game, 1 to 6: icon frame tipoJuego - 1

    const char* default_sprite() const override { return "spr_fondo_promocion_juego"; }
    void on_create() override;
    // 0: closes the popup with its button.
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// "Jugar": opens the promoted game's store page with the system's link opener; the popup stays.
// It hears the in-app web view as the social links do.
class BtnJuegoPromocion : public rt::Instance {
    RT_KIND(BtnJuegoPromocion, rt::Instance)
  public:
    int tipoJuego = 1;

    const char* default_sprite() const override { return "spr_btn_juego_promocion"; }
    void on_create() override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// Opens the promotion of game `tipo` at the view's centre, its button below the icon.
void abrir_promocion_juego(const rt::Instance& self, int tipo);

}  // namespace juego
