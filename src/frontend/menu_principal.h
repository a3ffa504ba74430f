// The main menu and the tab bar: the controller of rm_menu_principal (interstitial pacing, the back
// key's quit popup, the notification permission), the play button, the two tabs of the bottom bar
// ("Jugar" and "Skins") and the back button to the main menu; with what the menu rooms place.
#pragma once

#include <string>

#include "runtime/instance.h"

namespace rt {
class Engine;
}

namespace juego {

class ControlMenuPrincipal : public rt::Instance {
    RT_KIND(ControlMenuPrincipal, rt::Instance)
  public:
    // The push service's last report: "not_determined", "authorised" or "denied".
    std::string iOS_permission_status = "not_determined";

    void on_create() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_back_key() override;
    void on_draw() override {}
};

// Drawn in the world by its sprite; a tap opens the pre-run menu of the current level.
class ComenzarPartida : public rt::Instance {
    RT_KIND(ComenzarPartida, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_comenzar_partida"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
};

// A tab of the bottom bar. In its own room it is bright and takes nothing; elsewhere it is
// darkened and a tap fades to its room.
class BtnMenuBase : public rt::Instance {
    RT_KIND(BtnMenuBase, rt::Instance)
  public:
    std::string room_ = "rm_menu_principal";
    rt::AssetId icono = rt::kNone;
    std::string texto = "Tienda";

    void on_create() override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;

  protected:
    bool en_su_sala() const;
};

// "Jugar". Away from the main menu, in a room without a back button, the back key goes back to the
// menu as that button would.
class BtnIrMenuPrincipal : public BtnMenuBase {
    RT_KIND(BtnIrMenuPrincipal, BtnMenuBase)
  public:
    const char* default_sprite() const override { return "spr_btn_ir_menu_principal"; }
    void on_create() override;
    void on_back_key() override;
};

// "Skins".
class BtnIrTienda : public BtnMenuBase {
    RT_KIND(BtnIrTienda, BtnMenuBase)
  public:
    const char* default_sprite() const override { return "spr_btn_ir_tienda"; }
    void on_create() override;
};

// Back to the main menu, from any room, the main menu itself included. The back key does the same.
class BtnRegresarMenu : public rt::Instance {
    RT_KIND(BtnRegresarMenu, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_regresar_menu"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_back_key() override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// The rooms' placed instances, in their creation order.
void colocar_menu_principal(rt::Engine& e);
void colocar_tienda_skins(rt::Engine& e);
void colocar_creditos(rt::Engine& e);

}  // namespace juego
