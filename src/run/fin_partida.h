// The two ways a run ends, the guard that lets a run end only once, the revive that resumes it,
// and the revive offer's second button ("Omitir", then "Continuar jugando").
#pragma once

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

// True once the run has ended (last life lost or goal reached) and until it resumes or restarts.
bool partida_terminada(const rt::Instance& self);
// Sets the guard; false when the run had already ended, so the caller must not end it again.
bool marcar_partida_terminada(rt::Instance& self);
// Lifts the guard: the run controller's start and the resume after a revive call it.
void quitar_marca_partida_terminada(rt::Instance& self);

// Out of lives: stops the world, posts the lost level, and offers the revive wheel (at most 4
// revives a run, and only with a rewarded video loaded) or opens the game-over screen. A second
// call before the run resumes does nothing (no second offer, no second post).
void terminar_partida(rt::Instance& self);
// The goal: stops the world, banks the run, unlocks the next level, adds the run to the season
// score, posts the passed level and opens the level-passed screen. A second call, or a call after
// the run was lost, does nothing.
void superar_partida(rt::Instance& self);
// The revive: clears one spike-family hazard and one missile from the screen, brings the song back,
// counts the revive, and closes the offer, the calling button included. The lives are those the
// wheel gave.
void continuar_partida(rt::Instance& self);

// The run-end signal the player and the hazards test: a run-end screen or the revive wheel.
bool hay_pantalla_fin_partida(const rt::Instance& self);  // BtnTerminarPartida or BtnSuperarPartidaContinuar
bool hay_boton_terminar_partida(const rt::Instance& self);
bool hay_ruleta_revivir(const rt::Instance& self);

// "Omitir" until an advert has been watched in the offer, then "Continuar jugando". It takes no tap
// and shows no press look while the wheel spins or the prize box is open.
class BtnOmitirRuletaContinuarJugando : public rt::Instance {
    RT_KIND(BtnOmitirRuletaContinuarJugando, rt::Instance)
  public:
    rt::Fixed alfa = 0;  // its fade-in

    const char* default_sprite() const override { return "spr_btn_omitir_ruleta_continuar_jugando"; }
    void on_create() override { alfa = 0; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;

  private:
    bool en_espera() const;
};

}  // namespace juego
