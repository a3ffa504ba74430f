// The one place where a chunk's placements meet the spawners.
#include "chunks/seleccionar_bloques.h"

#include "chunks/catalogo.h"
#include "run/spawners.h"

namespace chunks {

// Walks the span that entrada returns and hands each placement to the spawner for its kind, so
// objects are created in table order. Nothing is kept between calls, and self goes unchanged to
// whichever spawner runs. The switch has no default: a kind added to Tipo needs its own case here,
// or its placements are skipped.
void seleccionar_bloques(rt::Instance& self, int xPosicion, int id) {
    for (const Colocacion& c : entrada(id)) {
        // Only x is relative to the slot: with xPosicion 1040 and dx 192 the object goes to x
        // 1232, while y is used as stored.
        const double x = xPosicion + c.dx;
        const double y = c.y;
        switch (c.tipo) {
            case Tipo::Plataforma:
                juego::crear_bloque(self, x, y, c.w);
                break;
            case Tipo::Moneda:
                juego::crear_moneda(self, x, y);
                break;
            case Tipo::Diamante:
                juego::crear_diamante(self, x, y);
                break;
            case Tipo::Picos:
                juego::crear_picos(self, x, y);
                break;
            case Tipo::PicosVertical:
                juego::crear_picos_vertical(self, x, y);
                break;
            case Tipo::BloqueSaltar:
                juego::crear_bloque_salto(self, x, y);
                break;
            case Tipo::Misil:
                juego::crear_misil(self, x, y);
                break;
            case Tipo::Cofre:
                juego::crear_cofre(self, x, y);
                break;
            case Tipo::Captus:
                juego::crear_cactus(self, x, y);
                break;
            case Tipo::Canon:
                juego::crear_canon(self, x, y);
                break;
        }
    }
}

}  // namespace chunks
