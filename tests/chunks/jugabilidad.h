// Playability search: the real player, alone with one chunk (or two) in a level room, in the
// tutorial level or in a whole generated level, and a search over taps and swipes for a way through
// without losing a life.
//
// The world is the game's own: the run controller, the ground, the player and the level objects
// laid by seleccionar_bloques, stepped frame by frame by the engine, with touches injected the way
// a finger gives them. Nothing is modelled on the side. The engine cannot copy its state, so the
// search goes back in time by replaying: it restarts the room and plays the chosen actions again,
// which is cheap since a room with one chunk steps in microseconds. A whole level is too long for
// that: there the search forks a process every few decisions and goes back to the nearest one.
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
    // Decisions the search may go back behind the deepest one reached; 0 for no bound. A whole
    // level is too long to search from its start again for every way out of a trap.
    int ventana = 0;
    // Go back to a snapshot left every few decisions by a forked process instead of replaying
    // from the room's start: the same search, far fewer frames in a long room.
    bool instantaneas = false;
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
    bool agotado = false;  // the budget or the window ran out before every reachable state was tried
    // When not superado: what hit the player on the attempt that lasted longest, and when.
    std::string causa;
    int cuadro_mas_lejano = 0;
    // Of a generated level: the chunk slot of that hazard (-1 if none) and the world speed then.
    int slot_golpe = -1;
    double velocidad_golpe = 0;
};

// One chunk laid at the controller's first slot (room x 224) of a generated level whose other
// slots are empty, three lives, ammunition limit 16, the world speed held at `velocidad` (one of
// the schedule's speeds, 1.25 to 2.25; any other fails with the speed as the cause). Through means
// every hazard of the chunk has passed behind the player.
Resultado buscar_bloque(int id, double velocidad, const Opciones& opciones = {});

// Two chunks in the first two slots, the rest as above: the seam where one meets the next.
Resultado buscar_par(int primero, int segundo, double velocidad, const Opciones& opciones = {});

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

// A whole generated level (2 and up) as the run controller draws and lays it, its random generator
// seeded with `semilla`, with the run's own lives, ammunition limit, empty bar and speed schedule
// (no booster). Through means the goal is reached without a lost life. `bloques` gets the chunk ids
// drawn, in slot order.
Resultado buscar_nivel(int numero, std::uint64_t semilla, const Opciones& opciones = {},
                       std::vector<int>* bloques = nullptr);
bool reproducir_nivel(int numero, std::uint64_t semilla, const std::vector<Accion>& plan,
                      const Opciones& opciones = {});

// The whole-level search over a seeded sample: level `indice` of the sample is number 2 + indice % 59
// (levels 2 to 60 in turn, every tenth a bonus level played invincible), its chunks drawn with a
// seed made from `semilla` and `indice`.
struct NivelDeMuestra {
    int numero = 0;
    std::uint64_t semilla = 0;
};
NivelDeMuestra nivel_de_muestra(std::uint64_t semilla, int indice);

struct Busqueda {
    NivelDeMuestra nivel;
    std::vector<int> bloques;
    Resultado r;
    bool repetido = false;  // the way found gets through again in a game of its own
    // When not through: the chunk whose hazard hit the farthest attempt, the chunk before it (0 in
    // the first slot), the world speed then, and whether that pair alone fails at that speed too,
    // with an empty bar and with a full one: apart, since a full bar's shot can open a chunk that
    // the first slot, met with the run's empty bar, never offers it.
    int antes = 0, bloque = 0;
    double velocidad = 0;
    bool par_falla_vacia = false, par_falla_llena = false;
};
// Searches a level with a narrow window first and, if that finds no way, with a wide one; decisions
// every `rejilla` frames.
Busqueda buscar_nivel_de_muestra(std::uint64_t semilla, int indice, int rejilla = 4);

// "jump@12 drop@40 ..." with the frame each action starts at.
std::string describir(const std::vector<Accion>& plan, int rejilla);
bool usa(const std::vector<Accion>& plan, Accion a);

}  // namespace jugabilidad
