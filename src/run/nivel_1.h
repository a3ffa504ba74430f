// Level 1, the tutorial: a short course laid out by hand in its room.
#pragma once

namespace rt {
class Engine;
}

namespace juego {

// Places the tutorial's signs, platforms, coins, spikes, cactus and goal in rm_nivel_1.
void colocar_nivel_1(rt::Engine& e);

}  // namespace juego
