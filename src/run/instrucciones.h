// The tutorial's instruction signs: placed in the level-1 room, they travel with the world and
// leave on the left. Each kind only brings its picture.
#pragma once

#include "runtime/instance.h"

namespace juego {

class InstruccionBase : public rt::Instance {
    RT_KIND(InstruccionBase, rt::Instance)
  public:
    void on_step() override;
};

// "Tap to jump".
class InstruccionSaltar : public InstruccionBase {
    RT_KIND(InstruccionSaltar, InstruccionBase)
  public:
    const char* default_sprite() const override { return "spr_instruccion_tocar"; }
};

// "Tap again in the air".
class InstruccionDobleSalto : public InstruccionBase {
    RT_KIND(InstruccionDobleSalto, InstruccionBase)
  public:
    const char* default_sprite() const override { return "spr_instruccion_doble_salto"; }
};

// "Swipe down to drop through the platform".
class InstruccionDeslizarAbajo : public InstruccionBase {
    RT_KIND(InstruccionDeslizarAbajo, InstruccionBase)
  public:
    const char* default_sprite() const override { return "spr_instruccion_deslizar_abajo"; }
};

// "Swipe right to shoot once the bar is full".
class InstruccionDisparar : public InstruccionBase {
    RT_KIND(InstruccionDisparar, InstruccionBase)
  public:
    const char* default_sprite() const override { return "spr_instruccion_deslizar_derecha"; }
};

}  // namespace juego
