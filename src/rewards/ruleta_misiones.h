// The mission reward wheel that a cash opens over the missions panel, with its spin button (one
// free spin, then up to two extra spins for rewarded adverts) and its close button, which shows
// the banner of the new mission.
#pragma once

#include <cstdint>
#include <optional>

#include "core/anuncio_recompensado.h"
#include "rewards/cobrar_mision.h"
#include "rewards/ruleta_base.h"
#include "runtime/instance.h"

namespace juego {

class RuletaMisiones : public RuletaBase {
    RT_KIND(RuletaMisiones, RuletaBase)
  public:
    RuletaMisiones();
    const char* default_sprite() const override { return "spr_ruleta_misiones"; }

    // The cash that opened the wheel, saved with the first prize's coins; none once saved.
    std::optional<CobroDeMision> cobro;

  protected:
    // Coins, the message "Ganaste" and the prize, then the spin button moved aside (enabled while an
    // extra spin can be bought) and the close button beside it.
    void entregar_premio(std::int64_t premio) override;
};

class BtnGirarRuletaMisiones : public rt::Instance {
    RT_KIND(BtnGirarRuletaMisiones, rt::Instance)
  public:
    int NumeroDeMonedas = 1;  // the spins it holds
    int animacion = 0;        // the shine's frame
    // The advert this button showed: only its reward buys an extra spin.
    AnuncioRecompensado anuncio;

    const char* default_sprite() const override { return "spr_btn_girar_ruleta_misiones"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;

  private:
    void giro_extra();
};

class BtnCerrarRuletaMisiones : public rt::Instance {
    RT_KIND(BtnCerrarRuletaMisiones, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_cerrar_ruleta_misiones"; }
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

}  // namespace juego
