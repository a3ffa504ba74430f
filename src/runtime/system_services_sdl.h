// Vibration through SDL's haptic devices. Only the runner's window code includes this.
#pragma once

#include <memory>

#include "runtime/system_services.h"

namespace rt {

// The first haptic device with a rumble, or nullptr when the machine has none (SDL must have been
// initialised with SDL_INIT_HAPTIC).
std::unique_ptr<Vibrator> open_sdl_vibrator();

}  // namespace rt
