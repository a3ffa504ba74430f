// The rules every save file the game writes keeps, for the test tools that check the file after
// each save (the random player, the kill test): its length; coins, scores and booster stocks that
// never went below zero (and so wrapped round); the four mission rows four distinct kinds; the worn
// skin owned and drawable; a name of the allowed characters; and every byte that names a sprite
// frame, a chunk, a mission kind, a level or a flag within its range.
#pragma once

#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/storage.h"

namespace juego {

// One line for each rule the file breaks ("MisionActual 2 = 3, also in row 0"); empty when it keeps
// them all. The sprites come from the game's asset catalogue.
std::vector<std::string> revisar_datos_guardados(const rt::ByteBuffer& archivo, const rt::Assets& recursos);

}  // namespace juego
