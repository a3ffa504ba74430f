// The banner that announces a bonus level: it plays its opening frames, holds, plays the rest and
// goes. Drawn in the world by its sprite.
#pragma once

#include "runtime/instance.h"

namespace juego {

class MensajeBonus : public rt::Instance {
    RT_KIND(MensajeBonus, rt::Instance)
  public:
    bool mostrarMensaje = true;  // the opening frames are playing

    const char* default_sprite() const override { return "spr_mensaje_bonus"; }
    void on_create() override;
    void on_step() override;
    void on_alarm(int i) override;
};

}  // namespace juego
