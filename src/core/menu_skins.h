// The skin shop's tab layout: cambiar_menu_skins shows one tab, the normal skins 1 to 25 or the
// premium skins 51 to 75, as a 5 by 5 grid of cells, and starts its list of locked cells afresh.
#pragma once

#include <string>
#include <string_view>

#include "runtime/engine.h"

namespace juego {

// The grid: the first cell at room (28, 90), 40 units between cells, five a row.
inline constexpr double kPrimeraColumnaSkins = 28;
inline constexpr double kPrimeraFilaSkins = 90;
inline constexpr double kPasoSkins = 40;
inline constexpr double kUltimaColumnaSkins = 188;
inline constexpr int kSkinsPorPestana = 25;
inline constexpr int kProfundidadCeldaSkin = -2;

// What follows the new cells in every tab change: the candidate list is emptied (the new cells
// join it one step later, each in its own Alarm 1) and the advert button re-reads its count.
void reiniciar_lista_de_skins(const rt::Instance& self);

// Shows the caller's tab. The caller is that tab's button: it comes to the front (depth -1) and the
// other tab's buttons go behind (0). Then 25 cells of kind Celda, numbered from `primero`, each with
// `numero` and `nombre_sprite` (the prefix and the number) set once its creation has run; then the
// other tab's cells go. The callers call it only for the tab not shown, so no cell is doubled.
template <class OtraPestana, class Celda, class OtraCelda>
void cambiar_menu_skins(rt::Instance& self, std::string_view prefijo, int primero) {
    rt::Engine& e = self.engine();
    self.set_depth(-1);
    e.for_each<OtraPestana>([](rt::Instance& b) { b.set_depth(0); });
    double x = kPrimeraColumnaSkins, y = kPrimeraFilaSkins;
    for (int n = primero; n < primero + kSkinsPorPestana; ++n) {
        Celda& c = e.create<Celda>(x, y, kProfundidadCeldaSkin);
        c.numero = n;
        c.nombre_sprite = std::string(prefijo) + std::to_string(n);
        x += kPasoSkins;
        if (x > kUltimaColumnaSkins) x = kPrimeraColumnaSkins;
        if (n % 5 == 0) y += kPasoSkins;
    }
    e.for_each<OtraCelda>([](rt::Instance& c) { c.destroy(); });
    reiniciar_lista_de_skins(self);
}

}  // namespace juego
