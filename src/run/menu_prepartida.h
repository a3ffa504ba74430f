// The pre-run booster menu: its panel, the four booster buttons, the start button, and the opener
// that lays them out. The buy dialog and the random booster live in compra_boosters.h and
// booster_azar.h; while either dialog is open the menu's controls take no tap and it cannot close.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/instance.h"

namespace juego {

// The panel, titled with the level. A touch held outside its sprite's rectangle (on the view's
// centre, edges inside) closes the whole menu 3 frames after the last such frame.
class FondoMenuPrepartida : public rt::Instance {
    RT_KIND(FondoMenuPrepartida, rt::Instance)
  public:
    std::int64_t nivel = 1;
    // The touch now held began while the menu was open. A touch that was already down when it
    // opened never closes it, so whatever tap or press opened it cannot.
    bool toque_propio = false;

    const char* default_sprite() const override { return "spr_fondo_menu_prepartida"; }
    void on_create() override;
    void on_step() override;
    void on_alarm(int i) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// A booster of the menu: its icon, its stock badge and a tap that chooses it, or opens the buy
// dialog when there is no stock. Its sprite is only the touch box; it draws its icon instead.
class BtnUsarBoosterBase : public rt::Instance {
    RT_KIND(BtnUsarBoosterBase, rt::Instance)
  public:
    int BoosterID = 1;
    std::int64_t precioDelBooster = 0;  // coins for a pack of 3
    std::string descripcionBooster;
    std::string nombreBooter;

    const char* default_sprite() const override { return "spr_btn_usar_booster"; }
    // Reads the stock into EstadoGlobal.boostersDisponibles and pre-chooses the booster when it was
    // used at the last run start and has stock left. The kinds set the fields above first.
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

// "Vida extra": 3 + v lives.
class BtnUsarBooster1 : public BtnUsarBoosterBase {
    RT_KIND(BtnUsarBooster1, BtnUsarBoosterBase)
  public:
    // Then, from level 2 until the first booster tap, the banner and the spotlight on this button.
    void on_create() override;
};

// "Munici%n extra": the ammunition bar fills with half the coins.
class BtnUsarBooster2 : public BtnUsarBoosterBase {
    RT_KIND(BtnUsarBooster2, BtnUsarBoosterBase)
  public:
    void on_create() override;
};

// The coin magnet.
class BtnUsarBooster3 : public BtnUsarBoosterBase {
    RT_KIND(BtnUsarBooster3, BtnUsarBoosterBase)
  public:
    void on_create() override;
};

// "Patas largas": a higher jump.
class BtnUsarBooster4 : public BtnUsarBoosterBase {
    RT_KIND(BtnUsarBooster4, BtnUsarBoosterBase)
  public:
    void on_create() override;
};

// "Comenzar": starts the level with the chosen boosters.
class BtnComenzarPartida : public rt::Instance {
    RT_KIND(BtnComenzarPartida, rt::Instance)
  public:
    std::int64_t nivel = 1;

    const char* default_sprite() const override { return "spr_btn_comenzar_partida"; }
    // No booster is free until the random booster grants one.
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

// Whether the buy dialog or the booster-extra dialog is open over the menu.
bool dialogo_de_boosters_abierto(const rt::Instance& self);

// Opens the menu for the level over the current room (its view at the room origin): the choice is
// cleared, then the panel, the four boosters and the start button (with the random booster when a
// rewarded video is loaded) are created for the caller.
void crear_menu_prepartida(const rt::Instance& self, std::int64_t nivel);

}  // namespace juego
