// Laying one chunk of the catalogue into the level, on behalf of the run controller.
#pragma once

#include "runtime/instance.h"

namespace chunks {

// Creates every placement of chunk `id`, in entry order, through the spawners at
// (xPosicion + dx, y), platforms with their width. xPosicion is the controller's cursor, the room
// x of the slot's left edge; moving it on is the caller's job. An id without placements (316 to
// 330, or any id outside 1 to 330, which a damaged save file can hold) creates nothing.
void seleccionar_bloques(rt::Instance& self, int xPosicion, int id);

}  // namespace chunks
