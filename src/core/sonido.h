// Playing the game's sounds: every sound effect plays once, and only while EstadoGlobal.sonido is on.
#pragma once

#include <string_view>

#include "runtime/instance.h"

namespace juego {

// Plays the named sound once (priority as the platform takes it) when sound is on; a missing
// sound or no audio device plays nothing.
void reproducir_sonido(const rt::Instance& self, std::string_view nombre, int prioridad = 10);

}  // namespace juego
