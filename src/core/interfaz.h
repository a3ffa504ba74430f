// The small helpers that screens of every kind share: the dim layer, the popup guard, number
// formatting, the press looks of buttons, the reward confetti, and a few creators. Each acts on the
// instance that calls it: its box, position, frame, opacity or fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/instance.h"

namespace rt {
class Graphics;
}

namespace juego {

// The overlay is the view drawn 5 times as large.
inline constexpr double kEscalaGui = 5;

// Where the instance stands on the overlay: its position relative to the view, times 5.
struct PuntoGui {
    double x = 0, y = 0;
};
PuntoGui posicion_gui(const rt::Instance& self);

// Draws the caller's sprite, at its frame and opacity, at its overlay position, scale 5, white.
void dibujar_sprite_gui(const rt::Instance& self);

// True while a touch is down at a point outside the caller's panel: a rectangle of the caller's
// sprite size centred on the view, edges counting as inside. Popups close on it.
bool toque_fuera_del_panel(const rt::Instance& self);

// The screens' text look: white, in the sprite font given, centred on the point both ways. The
// first leaves the opacity as it is; the second sets it too.
void texto_blanco_centrado(rt::Graphics& g, rt::AssetId fuente);
void texto_blanco_centrado(rt::Graphics& g, rt::AssetId fuente, double alfa);

// The alignment back to the runtime's left and top, for whatever draws next; the second also sets
// the opacity back to 1.
void alineacion_por_defecto(rt::Graphics& g);
void alineacion_y_opacidad_por_defecto(rt::Graphics& g);

// Dims everything drawn so far: black at half opacity over the whole overlay. Leaves the drawing
// colour white and the opacity 1, which the callers' later drawing relies on.
void dibujar_fondo_negro(const rt::Instance& self);

// True when none of the modal popups exists (their child kinds included); controls behind a popup
// ignore taps while it is false. The banner, the revive and mission wheels, the pause menu and the
// booster dialogs are not modal here.
bool no_hay_objetos(const rt::Instance& self);

// The number in decimal with a comma before each group of three digits from the right: 1000 gives
// "1,000".
std::string dar_formato_al_precio(std::uint64_t numero);

// The text without its trailing spaces (only code 32; leading and inner spaces stay).
std::string trim_right(std::string_view texto);

// Press looks, run by a button in its step every step. While the touch point (in room units; it
// stays where it was after a release) lies in the caller's sprite box, edges included: the press
// that begins in this step sets the pressed look when the variant's guards hold, a release sets
// the idle look, and any other step leaves the look alone. Outside the box the look is idle. The
// guards decide only the press; none of these plays a sound or acts on the tap.
//   efecto_precionar_boton             frame 1 / 0; guards: no popup open, no skin draw running
//   efecto_precionar_boton_libre       frame 1 / 0; guard: no skin draw running
//   efecto_precionar_boton_alfa        opacity 0.5 / 1; guard: no popup open
//   efecto_precionar_boton_alfa_libre  opacity 0.5 / 1; no guard
//   efecto_precionar_boton_variable    frame 1 / 0 while the flag is on, 3 / 2 while off; no guard
void efecto_precionar_boton(rt::Instance& self);
void efecto_precionar_boton_libre(rt::Instance& self);
void efecto_precionar_boton_alfa(rt::Instance& self);
void efecto_precionar_boton_alfa_libre(rt::Instance& self);
void efecto_precionar_boton_variable(rt::Instance& self, bool bandera);

// The reward confetti built at boot. A burst adds 250 particles spread evenly over the whole
// overlay; the system is updated by the runtime but drawn only by mostrar_particulas_gui, which
// each live caller runs once, last in its overlay draw.
void mostrar_particulas_recompensas(const rt::Instance& self);
void mostrar_particulas_gui(const rt::Instance& self);

// Back to the main menu with a white fade, when no popup is open.
void boton_regresar(const rt::Instance& self);

// The daily wheel at its fixed room positions, its backdrop behind and its spin button in front,
// the button granting `giros` spins. The wheel type is stored, and read by nothing.
void crear_ruleta(const rt::Instance& self, int tipo, int giros);

// A typewriter text at (x, y) with its alignment (1 left, 2 centre, 3 right) and its speed in
// steps per character.
void texto_pausado(const rt::Instance& self, double x, double y, int direccion_texto, int velocidad,
                   std::string texto);

}  // namespace juego
