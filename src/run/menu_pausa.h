// The pause: the pause button of the level rooms, the menu it opens over the frozen run ("Reanudar",
// "Reiniciar", "Salir" above the vibration, music and sound toggles), the "Confirmar" screen of a
// restart or an exit, and the 3-2-1 countdown that brings the run back. The menu's objects are
// created relative to the view and draw on the overlay only; the pause button is drawn in the
// world. The run's end switches the button off and on by kind: it takes no tap while inactive.
#pragma once

#include "runtime/instance.h"

namespace juego {

class BtnPausa : public rt::Instance {
    RT_KIND(BtnPausa, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_pausa"; }
    void on_tap(const rt::Gesture& g) override;
    // The phone's back key pauses as a tap does.
    void on_back_key() override;

  private:
    void pausar();
};

// The buttons of the menu and of its confirmation: each shows its press look without a guard and
// clicks on its tap.
class BtnPausaBase : public rt::Instance {
    RT_KIND(BtnPausaBase, rt::Instance)
  public:
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// "Reanudar": it also draws the dim layer and the menu's panel under the other buttons.
class BtnReanudarPartida : public BtnPausaBase {
    RT_KIND(BtnReanudarPartida, BtnPausaBase)
  public:
    const char* default_sprite() const override { return "spr_btn_reanudar_partida"; }
    void on_tap(const rt::Gesture& g) override;
    void on_draw_overlay() override;
};

class BtnReiniciarPartida : public BtnPausaBase {
    RT_KIND(BtnReiniciarPartida, BtnPausaBase)
  public:
    const char* default_sprite() const override { return "spr_btn_reiniciar_partida"; }
    void on_tap(const rt::Gesture& g) override;
    void on_draw_overlay() override;
};

class BtnSalirPartida : public BtnPausaBase {
    RT_KIND(BtnSalirPartida, BtnPausaBase)
  public:
    const char* default_sprite() const override { return "spr_btn_salir_partida"; }
    void on_tap(const rt::Gesture& g) override;
    void on_draw_overlay() override;
};

// The confirmation's back button: it also draws the dim layer, the panel and the title, and its tap
// brings the menu back.
class BtnRegresarMenuPausa : public BtnPausaBase {
    RT_KIND(BtnRegresarMenuPausa, BtnPausaBase)
  public:
    const char* default_sprite() const override { return "spr_btn_regresar_menu_pausa"; }
    void on_tap(const rt::Gesture& g) override;
    void on_draw_overlay() override;
};

// Restarts the level room: the same chunks, nothing charged or banked.
class BtnConfirmarReininiciarPartida : public BtnPausaBase {
    RT_KIND(BtnConfirmarReininiciarPartida, BtnPausaBase)
  public:
    const char* default_sprite() const override { return "spr_btn_confirmar_reininiciar_partida"; }
    void on_tap(const rt::Gesture& g) override;
};

// Abandons the run with a fade to the main menu: nothing banked, the stored level kept.
class BtnConfirmarSalirPartida : public BtnPausaBase {
    RT_KIND(BtnConfirmarSalirPartida, BtnPausaBase)
  public:
    const char* default_sprite() const override { return "spr_btn_confirmar_salir_partida"; }
    void on_tap(const rt::Gesture& g) override;
};

// The countdown: 3, 2 and 1 for a second each over the dimmed run, with the player's jumping figure
// blinking where the player stood; then the run wakes up.
class ContadorPausa : public rt::Instance {
    RT_KIND(ContadorPausa, rt::Instance)
  public:
    int tiempo = 3;
    rt::AssetId spr_saltando = rt::kNone;  // none when no player stood in the room
    bool mostrarPersonaje = true;

    void on_create() override;
    void on_alarm(int i) override;
    void on_draw() override;
    void on_draw_overlay() override;
};

// Creates the menu's six buttons, in their order: the three toggles, then "Reanudar", "Reiniciar"
// and "Salir".
void crear_menu_pausa(const rt::Instance& self);

}  // namespace juego
