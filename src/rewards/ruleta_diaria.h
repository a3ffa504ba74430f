// The daily-gift wheel with its backdrop, its spin button and its close button. The gift button
// (recompensa_diaria.h) opens the wheel and the spin button; crear_ruleta places the wheel with its
// backdrop. The backdrop has no event code: the runtime draws its sprite.
//
// Every spin is claimed from the web server before the wheel turns ("NuevoTiempoRecompensa.php"):
// the day's free spin and up to two more, each paid by a rewarded video the spin button showed
// itself. The close button stands beside the spin button from the first prize on, and also as soon
// as a claim comes back without a spin, so the modal wheel can always be left.
#pragma once

#include <cstdint>
#include <optional>

#include "core/anuncio_recompensado.h"
#include "rewards/ruleta_base.h"
#include "runtime/instance.h"

namespace juego {

class FondoRuleta : public rt::Instance {
    RT_KIND(FondoRuleta, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_fondo_ruleta"; }
};

// The wheel: impulse 12 to 15, coin prizes, the title "Recompensas diaria" over its spins bar. A
// popup of the guard. Its prize step schedules the "come back tomorrow" notification, banks the
// coins, shows "Ganaste <n>", offers the next spin and the close button, and counts the prize for
// mission kind 7.
class Ruleta : public RuletaBase {
    RT_KIND(Ruleta, RuletaBase)
  public:
    Ruleta();
    const char* default_sprite() const override { return "spr_ruleta"; }

  protected:
    void entregar_premio(std::int64_t premio) override;
};

// The spin button. Opaque (image_alpha 1) while it takes taps, 0.5 while it does not. With a spin
// to claim it reads "Girar" and posts the claim; without one it offers an extra spin for a rewarded
// video ("Giro extra"), at most two per opening of the wheel.
class BtnGirarRuleta : public rt::Instance {
    RT_KIND(BtnGirarRuleta, rt::Instance)
  public:
    static constexpr int kGirosExtra = 2;  // extra spins per opening of the wheel

    int NumeroDeMonedas = 1;            // spins the player may claim now
    bool EnviarDatos = false;           // a claim has been posted: claim replies are read from then on
    bool ConectandoAlServidor = false;  // a claim waits for its reply: the connecting overlay shows
    std::optional<std::int64_t> post;   // the request of the last claim
    int animacion = 0;                  // the shine's frame

    const char* default_sprite() const override { return "spr_btn_girar_ruleta"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_tap(const rt::Gesture& g) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;

  private:
    void leer_reclamo(const rt::AsyncEvent& e);
    void leer_anuncio(const rt::AsyncEvent& e);
    void giro_extra_ganado();

    AnuncioRecompensado anuncio_;  // the rewarded video it showed, the one that may pay a spin
};

// "Cerrar": opaque while it takes taps, 0.5 while a further spin is pending. Its tap, with no
// message box open, removes the spin button, the wheel and itself.
class BtnCerrarRuleta : public rt::Instance {
    RT_KIND(BtnCerrarRuleta, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_cerrar_ruleta"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// The spin button moves aside to view x 67 and the close button stands at view (150, 280),
// created when there is none and enabled when there is: after each prize, and after a claim that
// brought no spin.
void ofrecer_cerrar_ruleta(const rt::Instance& self);

}  // namespace juego
