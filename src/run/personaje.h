// The player's dinosaur and its bullet. The dinosaur never moves sideways: taps jump, a fast swipe
// right fires, a fast swipe down drops through the platform underfoot.
#pragma once

#include <cstdint>

#include "run/efectos.h"
#include "run/objetos_nivel.h"
#include "runtime/instance.h"

namespace juego {

class Personaje : public rt::Instance {
    RT_KIND(Personaje, rt::Instance)
    RT_COLLIDES_WITH(Moneda, Diamante)
  public:
    rt::AssetId spr_caminando = rt::kNone;
    rt::AssetId spr_saltando = rt::kNone;
    int ancho = 8;  // half the width of the foot box
    int saltos = 0;
    int alturaExtra = 0;
    bool buscarBloqueDebajo = false;
    bool parpadeoActivo = false;
    bool parpadeo = false;
    int totalParpadeos = 20;
    double MouseXStart = 0, MouseYStart = 0;
    double MouseX = 0, MouseY = 0;
    int SwipeTime = 0;
    double SwipeSpeed = 0;
    double PD = 0;
    double distancia = 4.5;
    double _time = 0;
    double _speed = 2, _section = 0.5, _saturation = 0.7, _brightness = 0.8, _mix = 0.5;
    // True from a drag start seen by this player to its drag end, so a drag begun before this
    // player existed (a room restart mid-swipe) never measures from a stale start point.
    bool arrastreEnCurso = false;

    void on_create() override;
    void on_alarm(int i) override;
    void on_global_tap(const rt::Gesture& g) override;
    void on_global_drag_start(const rt::Gesture& g) override;
    void on_global_dragging(const rt::Gesture& g) override;
    void on_global_drag_end(const rt::Gesture& g) override;
    void on_collision(rt::Instance& otro) override;
    void on_end_step() override;
    void on_draw() override;

    // The tap of this frame was a control's that resumed the run (the revive): it is no jump.
    void ignorar_toque_actual();

    // The solid under the feet, if any (see the .cpp for which one when several overlap).
    Piso* piso_bajo_los_pies() const;
    bool sobre_plataforma() const;

  private:
    bool controles_bloqueados() const;
    void saltar();
    std::uint64_t cuadro_sin_salto_ = 0;  // the frame whose tap ignorar_toque_actual() took
};

class Bala : public rt::Instance {
    RT_KIND(Bala, rt::Instance)
  public:
    EstadoTrail trail;
    const char* default_sprite() const override { return "spr_bala"; }
    void on_step() override;
    void on_draw() override;
};

}  // namespace juego
