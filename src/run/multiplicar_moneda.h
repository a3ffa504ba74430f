// The coin multiplier of the run-end screens: a button under a meter across which a pointer sweeps.
// A tap shows a rewarded video and stops the pointer; the reward of that video pays the extra of
// the band where the pointer stopped, once, and the screen's count goes on to the new total.
//
// Bands by the pointer's overlay x (the first that holds it): centre 450 to 630 offers 3m and pays
// 2m more, middle 270 to 810 offers 2m and pays m, outer offers 1.5m and pays 0.5m, with m the run's
// coins. Halves round up in both, so the total offered is always m plus the extra paid.
#pragma once

#include <cstdint>

#include "core/anuncio_recompensado.h"
#include "runtime/instance.h"

namespace juego {

class PantallaFinPartida;

// The coins on offer (m plus the extra) and the extra paid, for a pointer at x.
std::int64_t total_del_multiplicador(std::int64_t m, int x);
std::int64_t extra_del_multiplicador(std::int64_t m, int x);

class MultiplicadorMoneda : public rt::Instance {
    RT_KIND(MultiplicadorMoneda, rt::Instance)
  public:
    std::int64_t monedas = 0;  // the run's coins; at the reward, the extra paid
    int velocidad = 15;        // overlay pixels per frame; 0 from the tap that shows a video
    int direccion = 1;
    int xPuntero = 540;        // overlay x
    std::int64_t moneda1 = 0;  // the centre band's total
    std::int64_t moneda2 = 0;  // the middle bands'
    std::int64_t moneda3 = 0;  // the outer bands'
    std::int64_t monedaMostrar = 0;
    bool darRecompensa = true;  // the offer is open
    double alfa = 1;
    int animacion = 0;  // the shine's frame

    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw_overlay() override;

  protected:
    virtual PantallaFinPartida* pantalla() const = 0;
    virtual int codigo_de_anuncio() const = 0;  // its event code under "Anuncios"
    virtual bool iconos_se_hunden() const = 0;  // the coin and advert icons sink when pressed

  private:
    void otorgar();
    AnuncioRecompensado anuncio_;
};

// On the level-passed screen.
class BtnAnuncioMultiplicarMoneda : public MultiplicadorMoneda {
    RT_KIND(BtnAnuncioMultiplicarMoneda, MultiplicadorMoneda)
  public:
    const char* default_sprite() const override { return "spr_btn_anuncio_multiplicar_moneda"; }

  protected:
    PantallaFinPartida* pantalla() const override;
    int codigo_de_anuncio() const override { return 6; }
    bool iconos_se_hunden() const override { return true; }
};

// On the game-over screen.
class BtnMultiplicarMonedaPerder : public MultiplicadorMoneda {
    RT_KIND(BtnMultiplicarMonedaPerder, MultiplicadorMoneda)
  public:
    const char* default_sprite() const override { return "spr_btn_multiplicar_moneda_perder"; }

  protected:
    PantallaFinPartida* pantalla() const override;
    int codigo_de_anuncio() const override { return 10; }
    bool iconos_se_hunden() const override { return false; }
};

}  // namespace juego
