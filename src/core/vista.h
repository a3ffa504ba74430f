// The camera helpers: dragging the view along one axis with a glide, and the culling that puts
// instances far outside the view to sleep and wakes them when the view comes near. Nothing in the
// game uses them yet.
#pragma once

#include "runtime/instance.h"

namespace juego {

// The drag-scroll fields of the instance that runs it.
struct DesplazamientoVista {
    bool horizontal = true;
    double velocidad = 0;  // the camera's glide, room units a step
    double factor = 1;     // camera units per unit the finger moves
    double suavizado = 0;  // the share of the speed lost each step of the glide
    double limite = 0;     // kept for the caller; the scroll does not read it
    double ancla = 0;      // the finger's point the speed is measured from
};

// Sets the caller's scroll up, anchored where the finger is now.
void iniciar_scroll(const rt::Instance& self, DesplazamientoVista& s, bool horizontal, double factor,
                    double suavizado, double limite);
// Run every step. A press stops the glide and re-anchors; while the finger is held the speed is
// (anchor - finger) x factor and the camera moves by it; while the speed is not 0 the camera moves
// by it once more, and the speed drops to 0 at either end of the room or else loses its share.
// Horizontally the anchor follows the finger every step; vertically only while the camera rests at
// an end. The other axis stays at 0; the camera is clamped to the room and kept on whole units.
// The finger is read relative to the view, so a finger held still does not drag a moving camera.
void step_scroll(const rt::Instance& self, DesplazamientoVista& s);

// Starts and ends the list of sleeping instances (EstadoGlobal.instancias_desactivadas).
void incializarCulling(const rt::Instance& self);
void eliminarCulling(const rt::Instance& self);
// Puts the caller to sleep and records it, unless its box, (x, y) to (x + sprite width, y + sprite
// height), overlaps the view widened by 32 on every side. The value passed is not used.
void EliminarObjetoCulling(rt::Instance& self, double sin_uso = 0);
// Wakes every recorded instance whose box overlaps the widened view and drops its record; a record
// whose instance no longer exists is dropped too.
void RevivirObjetoCulling(const rt::Instance& self);

}  // namespace juego
