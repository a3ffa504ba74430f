// A ready example of the platform calls, run once at its creation: an interstitial advert, a
// vibration, the store-review prompt, the share sheet and a camera shake. Nothing in play creates it.
#pragma once

#include "runtime/instance.h"

namespace juego {

class EjemplosCodigo : public rt::Instance {
    RT_KIND(EjemplosCodigo, rt::Instance)
  public:
    int temblores = 20;  // shake steps left

    void on_create() override;
    // 0: the next shake step.
    void on_alarm(int i) override;
    void on_draw() override {}

  private:
    void temblar();
};

}  // namespace juego
