// The skin shop's tab layout: what every tab change does after its cells.
#include "core/menu_skins.h"

#include "core/juego.h"
#include "rewards/compra_skin.h"

namespace juego {

void reiniciar_lista_de_skins(const rt::Instance& self) {
    EstadoGlobal& g = global(self);
    g.skinsDisponibles.clear();
    g.posicionSkins = 0;
    self.engine().for_each<BtnComprarSkinAnuncio>([](rt::Instance& b) { b.alarm[0] = 1; });
}

}  // namespace juego
