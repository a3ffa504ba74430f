// The run-end screens (game over and level passed), the next-level button and the controller of
// rm_partida_terminada, the room the level-passed screen leads to.
//
// A screen is one button: in the world layer a dim layer over the stopped run and its sprite; on
// the overlay its animated panel, title, the count-up of the run's coins and its label. Its
// existence is the run-end signal that the run controller, the player and the hazards test. It
// never destroys itself: its tap starts the transition out, and the room change takes it away.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

// What both screens share; the two kinds differ in their title, their multiplier, where the tap
// leads and what the game-over screen does at its creation.
class PantallaFinPartida : public rt::Instance {
    RT_KIND(PantallaFinPartida, rt::Instance)
  public:
    int frame = 0;                   // the panel's frame
    rt::Fixed alfa = 0;              // the title's, the count's and the coin icon's opacity
    std::int64_t monedaObetivo = 0;  // the count's target; the multiplier raises it at its reward
    std::int64_t monedasMostrar = 0;
    bool activarConteo = false;
    std::string textoBoton = "No, gracias";  // the label while the screen's multiplier exists

    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override;
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;

  protected:
    virtual const char* titulo() const = 0;
    virtual bool hay_multiplicador() const = 0;
    virtual const char* sala_siguiente() const = 0;
};

// "PERDISTE TUS VIDAS": banks the run's score and merges the run's mission counts once, at its
// creation, so leaving at once loses nothing; its tap leads to the main menu.
class BtnTerminarPartida : public PantallaFinPartida {
    RT_KIND(BtnTerminarPartida, PantallaFinPartida)
  public:
    const char* default_sprite() const override { return "spr_btn_terminar_partida"; }
    void on_create() override;

  protected:
    const char* titulo() const override { return "PERDISTE TUS VIDAS"; }
    bool hay_multiplicador() const override;
    const char* sala_siguiente() const override { return "rm_menu_principal"; }
};

// "NIVEL SUPERADO": the run was banked by the goal; its tap leads to rm_partida_terminada.
class BtnSuperarPartidaContinuar : public PantallaFinPartida {
    RT_KIND(BtnSuperarPartidaContinuar, PantallaFinPartida)
  public:
    const char* default_sprite() const override { return "spr_btn_superar_partida_continuar"; }

  protected:
    const char* titulo() const override { return "NIVEL SUPERADO"; }
    bool hay_multiplicador() const override;
    const char* sala_siguiente() const override { return "rm_partida_terminada"; }
};

// "Siguiente nivel" in rm_partida_terminada: the way on to the level that was just unlocked
// (EstadoGlobal.nivelActual already holds it). It draws only on the overlay.
class BtnSiguienteNivel : public rt::Instance {
    RT_KIND(BtnSiguienteNivel, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_siguiente_nivel"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// The controller of rm_partida_terminada: the back key (no popup open) fades back to the main menu.
// The room's leaderboard screen merges the run's mission counts.
class ControlPartidaTerminada : public rt::Instance {
    RT_KIND(ControlPartidaTerminada, rt::Instance)
  public:
    void on_back_key() override;
    void on_draw() override {}
};

}  // namespace juego
