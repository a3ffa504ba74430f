// The daily-gift wheel, its backdrop and its spin button, as crear_ruleta places them. The backdrop
// is complete: it has no event code, and the runtime draws its sprite. The wheel and the button are
// declared ahead of the daily gift so the popup guard can already count the wheel; the daily gift
// itself gives them their spinning, claims and drawing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoRuleta : public rt::Instance {
    RT_KIND(FondoRuleta, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_fondo_ruleta"; }
};

class Ruleta : public rt::Instance {
    RT_KIND(Ruleta, rt::Instance)
};

class BtnGirarRuleta : public rt::Instance {
    RT_KIND(BtnGirarRuleta, rt::Instance)
  public:
    int NumeroDeMonedas = 1;  // the spins it still grants
};

}  // namespace juego
