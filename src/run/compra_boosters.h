// The booster buy dialog of the pre-run menu: its close button (which draws the dialog), the buy
// button, and the purchase of a pack of 3, paid from the coins in the save file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/total_dinero.h"
#include "runtime/instance.h"

namespace juego {

class Juego;

// The dialog and its close button: the booster's icon with "X3", its name and description. Its
// close removes the buy button, its own coin widget and itself.
class CerrarComprarBoosters : public rt::Instance {
    RT_KIND(CerrarComprarBoosters, rt::Instance)
  public:
    std::string texto;  // the booster's description
    std::string nombre;
    int BoosterID = 1;
    rt::Handle<TotalDinero> idFondo;  // the coin widget opened with the dialog

    const char* default_sprite() const override { return "spr_cerrar_comprar_boosters"; }
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

// The price, and a tap that buys one pack. The dialog stays open for further packs, one per closed
// message box.
class BtnComprarBooster : public rt::Instance {
    RT_KIND(BtnComprarBooster, rt::Instance)
  public:
    std::int64_t precio = 10;
    int BoosterID = 1;

    const char* default_sprite() const override { return "spr_btn_comprar_booster"; }
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

// Units of a booster in one pack.
inline constexpr std::uint64_t kBoostersPorPaquete = 3;

// What a paid pack left in the save file.
struct PaqueteComprado {
    std::uint64_t saldo = 0;  // coins after the payment
    std::uint64_t stock = 0;  // the booster's stock with the pack
};

// One pack of booster 1 to 10, in one access to the save file: the file's balance decides, whatever
// the mirror says. Paid, the coins drop by the price and the stock rises by a pack (stopping at the
// field's largest value) in one save. Refused, nothing is written. Either way
// EstadoGlobal.TotalMonedas takes the file's balance.
std::optional<PaqueteComprado> pagar_paquete_de_boosters(Juego& juego, int booster, std::int64_t precio);

// Opens the buy dialog for a booster: the coin widget, the dialog with its close button, and the
// buy button.
void abrir_compra_boosters(const rt::Instance& self, int booster, std::int64_t precio, std::string nombre,
                           std::string descripcion);

}  // namespace juego
