// The two dead-end screens the web server can send the player to: the blocked screen for a banned
// player and the update-required screen. Both controllers are placed in their rooms.
#pragma once

#include "runtime/instance.h"

namespace juego {

// rm_juego_bloqueado: the reason of EstadoGlobal.tipoDeBloqueo, with no control and no way out.
class ControlJuegoBloqueado : public rt::Instance {
    RT_KIND(ControlJuegoBloqueado, rt::Instance)
  public:
    static constexpr const char* kTextoBaneado =
        "JUGADOR BANEADO!\n When haces tus hacks y te terminan baneando XD. El bloqueo es permanente.";

    void on_draw() override {}
    void on_draw_overlay() override;
};

// rm_actualizar_juego: asks the player to update; a tap anywhere leads to the store.
class ControlActualizarJuego : public rt::Instance {
    RT_KIND(ControlActualizarJuego, rt::Instance)
  public:
    static constexpr const char* kTextoActualizar =
        "Necesitas actualizar el juego.\nPulsa en cualquier parte para actualizar.";

    void on_draw() override {}
    void on_draw_overlay() override;
    // Each tap: the store page on Android, a message box elsewhere; the screen stays.
    void on_global_tap(const rt::Gesture& g) override;
};

}  // namespace juego
