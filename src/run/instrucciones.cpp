// The signs scroll like every level object and are gone once well past the left edge.
#include "run/instrucciones.h"

#include "core/juego.h"

namespace juego {

void InstruccionBase::on_step() {
    x -= global(*this).velocidad;
    if (x < -64) destroy();
}

}  // namespace juego
