// The run-end screens: game over and level passed. Their buttons are declared ahead of the screens
// so the run can already freeze while one exists; the screens' step gives them their drawing and taps.
#pragma once

#include "runtime/instance.h"

namespace juego {

// The game-over screen's button.
class BtnTerminarPartida : public rt::Instance {
    RT_KIND(BtnTerminarPartida, rt::Instance)
};

// The level-passed screen's button.
class BtnSuperarPartidaContinuar : public rt::Instance {
    RT_KIND(BtnSuperarPartidaContinuar, rt::Instance)
};

}  // namespace juego
