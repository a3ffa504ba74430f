// Every room of the game, registered with the engine in one place.
#include "core/juego.h"

namespace juego {

void registrar_salas(rt::Engine& engine) {
    // The boot room; its boot object arrives with the start-up.
    rt::RoomDef arranque;
    arranque.name = "rm_arranque";
    engine.add_room(arranque);
}

}  // namespace juego
