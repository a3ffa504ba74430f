// The revive wheel offered when the last life is lost, and its spin button "Girar ruleta". Each
// rewarded video watched through the button spins the wheel once, up to 3 an offer; each prize adds
// lives, some with the coin magnet. The offer's other button and the revive itself are the run
// end's (run/fin_partida.h).
#pragma once

#include <cstdint>

#include "core/anuncio_recompensado.h"
#include "rewards/ruleta_base.h"
#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

// Prize codes 1 to 8 for sectors 0 to 7; it re-arms itself one frame after each prize.
class RuletaRevivir : public RuletaBase {
    RT_KIND(RuletaRevivir, RuletaBase)
  public:
    RuletaRevivir();
    const char* default_sprite() const override { return "spr_ruleta_revivir"; }

    // True from each spin request until that spin's prize; the offer's buttons wait for it.
    bool ruleta_girando = false;

    void on_alarm(int i) override;

  protected:
    void entregar_premio(std::int64_t premio) override;
};

// The lives and the magnet a prize code gives.
struct PremioRevivir {
    int vidas = 0;
    bool iman = false;
};
PremioRevivir premio_revivir(std::int64_t codigo);

class BtnGirarRuletaRevivirAnuncio : public rt::Instance {
    RT_KIND(BtnGirarRuletaRevivirAnuncio, rt::Instance)
  public:
    rt::Fixed alfaInterfaz = 0;  // the offer's texts and bar fade in
    int animacion = 0;           // the shine's frame
    // Its own opacity is its state: 1 usable, 0.5 from a reward until the spin has ended with a
    // video loaded again.

    const char* default_sprite() const override { return "spr_btn_girar_ruleta_revivir_anuncio"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;

  private:
    bool ruleta_girando() const;
    AnuncioRecompensado anuncio_;
};

}  // namespace juego
