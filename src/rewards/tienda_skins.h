// The skin shop's grid and tabs: the skin cells of both tabs, the two tab buttons ("COM&N" for skins
// 1 to 25, "PREMI&M" for 51 to 75), the information button, the drag strip, the skin names, and
// what the shop room places. The random unlock that draws among the locked cells is compra_skin.h.
//
// A cell owns its skin only while the skin's saved byte is 1: any other value shows the lock, puts
// the cell among the candidates and can be won, which writes 1.
#pragma once

#include <string>
#include <string_view>

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace rt {
class Engine;
}

namespace juego {

inline constexpr int kPrecioSkinNormal = 3500;
inline constexpr int kPrecioSkinPremium = 7000;

// The name of skin n (1 to 25, 51 to 75), stored for the accent font; "" for any other number.
std::string_view nombre_de_skin(int numero);

// A skin cell: never created itself. Drawn in the world at scale 1: its frame, the skin walking,
// the lock over a locked skin, and the outline of the current skin (pulsing) or of the unlock's
// highlight (steady).
class BtnSkinBase : public rt::Instance {
    RT_KIND(BtnSkinBase, rt::Instance)
  public:
    int numero = 1;
    std::string nombre_sprite = "spr_caminando_1";
    rt::AssetId sprite = rt::kNone;  // the walk sprite named by nombre_sprite
    int skinDesbloqueada = 1;
    bool seleccionandoSkin = false;  // carries the unlock's highlight
    int frame = 0;
    int velocidadAnimacion = 10;
    rt::Fixed alfa = 0;  // the current skin's outline

    const char* default_sprite() const override { return "spr_btn_skin_base"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_draw() override;
    void on_tap(const rt::Gesture& g) override;
};

class BtnSkinsNormal : public BtnSkinBase {
    RT_KIND(BtnSkinsNormal, BtnSkinBase)
  public:
    void on_create() override;
};

class BtnSkinsPremium : public BtnSkinBase {
    RT_KIND(BtnSkinsPremium, BtnSkinBase)
  public:
    void on_create() override;
};

// The tab buttons: the shown tab stands at depth -1 and the hidden one at 0; only the hidden one
// takes a tap. Drawn in the world by their sprite, their label on the overlay.
class BtnIrTiendaSkinNormal : public rt::Instance {
    RT_KIND(BtnIrTiendaSkinNormal, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_ir_tienda_skin_normal"; }
    // The shop opens on this tab.
    void on_create() override;
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
    void mostrar();
};

class BtnIrTiendaSkinPremium : public rt::Instance {
    RT_KIND(BtnIrTiendaSkinPremium, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_ir_tienda_skin_premium"; }
    void on_create() override;
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
    void mostrar();
};

class BtnInformacionTienda : public rt::Instance {
    RT_KIND(BtnInformacionTienda, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_informacion_tienda"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
};

// A horizontal drag strip with a flick's glide, held between its two limits. Nothing places it in
// the shop. While one exists a drag starts after 0.05 inch; the threshold it found comes back when
// it is destroyed or its room is left.
class ScrollTienda : public rt::Instance {
    RT_KIND(ScrollTienda, rt::Instance)
  public:
    double drag_offsetX = 0;
    double flickVelX = 0;
    double movimiento = 0;
    double LimiteDerecha = 0;
    double LimiteIzquierda = 0;
    bool isFlick = false;

    const char* default_sprite() const override { return "spr_scroll_tienda"; }
    void on_create() override;
    void on_step() override;
    void on_drag_start(const rt::Gesture& g) override;
    void on_dragging(const rt::Gesture& g) override;
    void on_drag_end(const rt::Gesture& g) override;
    void on_flick(const rt::Gesture& g) override;
    void on_destroy() override;
    void on_room_end() override;

    // The limits in order: LimiteDerecha, named as the lower bound, is the larger one.
    double limite_menor() const;
    double limite_mayor() const;
};

// What the shop room places, in its creation order after the tab bar: the unlock button (its
// creation zeroes the price, so it comes before the tabs), the two tabs (the normal one builds the
// grid), the information button and the coin balance.
void colocar_objetos_tienda(rt::Engine& e);

}  // namespace juego
