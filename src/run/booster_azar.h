// The random booster of the pre-run menu: a rewarded advert that grants one booster free for the
// coming run, and the booster-extra dialog it opens, whose "Comenzar" is the only way on.
#pragma once

#include <cstdint>

#include "core/anuncio_recompensado.h"
#include "runtime/instance.h"

namespace rt {
class Random;
}

namespace juego {

struct EstadoGlobal;

// "Booster al azar": shows a rewarded video, and pays for the reward of that show only, once.
class BtnBoosterAzarAnuncio : public rt::Instance {
    RT_KIND(BtnBoosterAzarAnuncio, rt::Instance)
  public:
    std::int64_t nivel = 1;
    int animacion = 0;            // frame of the shine
    AnuncioRecompensado anuncio;  // its own show: only that show's reward is paid

    const char* default_sprite() const override { return "spr_btn_booster_azar_anuncio"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;

  private:
    void recompensa();
};

// "Booster extra" with the granted booster's icon, and "Comenzar". No close control.
class BtnComenzarPartidaBoosterExtra : public rt::Instance {
    RT_KIND(BtnComenzarPartidaBoosterExtra, rt::Instance)
  public:
    std::int64_t nivel = 1;

    const char* default_sprite() const override { return "spr_btn_comenzar_partida_booster_extra"; }
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

// Grants one booster free: drawn evenly among booster 1 and each of boosters 2 to 4 not chosen.
// Booster 1's entry rises by 1 (chosen, it becomes 2: the player's unit and a free one); any other
// goes from 0 to 1. EstadoGlobal.boosterExtra takes the entry's index, which is returned.
int otorgar_booster_al_azar(EstadoGlobal& g, rt::Random& azar);

}  // namespace juego
