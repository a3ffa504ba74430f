// The spawners the chunk catalogue calls: each creates one level object at room (x, y). They run
// on behalf of the run controller, whose instance comes first.
#pragma once

#include "runtime/instance.h"

namespace juego {

void crear_bloque(rt::Instance& self, double x, double y, int ancho_en_bloques);
void crear_moneda(rt::Instance& self, double x, double y);
void crear_diamante(rt::Instance& self, double x, double y);
void crear_picos(rt::Instance& self, double x, double y);
void crear_picos_vertical(rt::Instance& self, double x, double y);
void crear_bloque_salto(rt::Instance& self, double x, double y);
void crear_misil(rt::Instance& self, double x, double y);
void crear_cofre(rt::Instance& self, double x, double y);
void crear_cactus(rt::Instance& self, double x, double y);
void crear_canon(rt::Instance& self, double x, double y);

}  // namespace juego
