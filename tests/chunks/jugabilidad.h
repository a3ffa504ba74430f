// Playability search: the real player, alone with one chunk in a level room (or in the tutorial
// level), and a search over taps and swipes for a way through without losing a life.
//
// The world is the game's own: the run controller, the ground, the player and the level objects
// laid by seleccionar_bloques, stepped frame by frame by the engine, with touches injected the way
// a finger gives them. Nothing is modelled on the side. The engine cannot copy its state, so the
// search goes back in time by replaying: it restarts the room and plays the chosen actions again,
// which is cheap since a room with one chunk steps in microseconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chunks/catalogo.h"

namespace jugabilidad {

// What the player may do at a decision; each fits in four frames.
enum class Accion : std::uint8_t {
    Nada,
    Salto,     // a tap: a jump, or the second jump in the air
    Deslizar,  // a fast swipe down: drop through the platform underfoot
    Disparo,   // a fast swipe right: a shot, when the ammunition bar is full
};

struct Opciones {
    int rejilla = 4;             // frames between decisions (at least 4: a swipe takes four)
    int presupuesto = 20000;     // decisions tried before the search gives up
    bool municion_llena = true;  // the player arrives with a full bar, so the first shot is there
};

struct Resultado {
    bool superado = false;
    std::vector<Accion> plan;  // one action per decision; the way through when superado
    int nodos = 0;             // decisions tried
    int dobles_saltos = 0;     // second jumps in the air on the way through
    std::int64_t cuadros = 0;  // frames simulated, replays included
    // Replays that did not come back to the state first seen there; any would make the search
    // unsound, since it trusts the game to be deterministic.
    int desvios = 0;
    bool agotado = false;  // the budget ran out before every reachable state was tried
    // When not superado: what hit the player on the attempt that lasted longest, and when.
    std::string causa;
    int cuadro_mas_lejano = 0;
};

// One chunk laid at the controller's first slot (room x 224) of a generated level whose other
// slots are empty, three lives, ammunition limit 16, the world speed held at `velocidad` (one of
// the schedule's speeds, 1.25 to 2.25; any other fails with the speed as the cause). Through means
// every hazard of the chunk has passed behind the player.
Resultado buscar_bloque(int id, double velocidad, const Opciones& opciones = {});

// The same for a layout of the test's own, placed through the spawners in that slot.
Resultado buscar_colocaciones(const std::vector<chunks::Colocacion>& colocaciones, double velocidad,
                              const Opciones& opciones = {});

// The tutorial level with its own speed schedule, the ammunition filled only by what the player
// picks up. Through means the goal is reached without a restart or a lost life.
Resultado buscar_nivel_1(const Opciones& opciones = {});

// Plays a plan once more in a game of its own, doing nothing after its last action, and tells
// whether it gets through: a way found must not depend on what the search's game went through.
bool reproducir_bloque(int id, double velocidad, const std::vector<Accion>& plan,
                       const Opciones& opciones = {});
bool reproducir_colocaciones(const std::vector<chunks::Colocacion>& colocaciones, double velocidad,
                             const std::vector<Accion>& plan, const Opciones& opciones = {});
bool reproducir_nivel_1(const std::vector<Accion>& plan, const Opciones& opciones = {});

// "jump@12 drop@40 ..." with the frame each action starts at.
std::string describir(const std::vector<Accion>& plan, int rejilla);
bool usa(const std::vector<Accion>& plan, Accion a);

}  // namespace jugabilidad
