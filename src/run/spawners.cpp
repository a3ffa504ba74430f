// The ten spawners of the level layout.
#include "run/spawners.h"

#include "run/objetos_nivel.h"
#include "runtime/engine.h"

namespace juego {

// Each function creates a single object in the engine of the instance passed first, which serves
// no other purpose here. The position goes to the engine unchanged, and the third argument of
// create is 0 for everything but the missile, which gets -1. Only the platform is touched again
// after its creation.
void crear_bloque(rt::Instance& self, double x, double y, int ancho_en_bloques) {
    // The platform's creation has run with scale 1; it reads its width one frame later.
    Plataforma& p = self.engine().create<Plataforma>(x, y, 0);
    // The scale multiplies the sprite's width, so 3 gives a platform three sprites wide.
    p.image_xscale = ancho_en_bloques;
}

void crear_moneda(rt::Instance& self, double x, double y) {
    self.engine().create<Moneda>(x, y, 0);
}
void crear_diamante(rt::Instance& self, double x, double y) {
    self.engine().create<Diamante>(x, y, 0);
}
void crear_picos(rt::Instance& self, double x, double y) {
    self.engine().create<Picos>(x, y, 0);
}
void crear_picos_vertical(rt::Instance& self, double x, double y) {
    self.engine().create<PicosVertical>(x, y, 0);
}
void crear_bloque_salto(rt::Instance& self, double x, double y) {
    self.engine().create<BloqueSaltar>(x, y, 0);
}
void crear_misil(rt::Instance& self, double x, double y) {
    // The one -1 among these calls; the others pass 0.
    self.engine().create<Misil>(x, y, -1);
}
void crear_cofre(rt::Instance& self, double x, double y) {
    self.engine().create<Cofre>(x, y, 0);
}
void crear_cactus(rt::Instance& self, double x, double y) {
    self.engine().create<Captus>(x, y, 0);
}
void crear_canon(rt::Instance& self, double x, double y) {
    self.engine().create<Canon>(x, y, 0);
}

}  // namespace juego
