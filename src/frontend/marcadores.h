// The score displays (personal best, season score) and the leaderboard's info button, placed by the
// main menu and the leaderboard room.
#pragma once

#include <cstdint>

#include "runtime/instance.h"

namespace juego {

// One design for both displays: on the overlay, its sprite and then the number with thousands commas
// starting at the sprite's origin, read anew in every draw.
class MarcadorPuntaje : public rt::Instance {
    RT_KIND(MarcadorPuntaje, rt::Instance)
  public:
    void on_draw() override {}
    void on_draw_overlay() override;

  protected:
    virtual std::uint64_t numero() const = 0;
};

// EstadoGlobal.MejorPuntajePersonal: the best run score, raised when a run's end banks a better one.
class MarcadorMejorPuntajePersonal : public MarcadorPuntaje {
    RT_KIND(MarcadorMejorPuntajePersonal, MarcadorPuntaje)
  public:
    const char* default_sprite() const override { return "spr_marcador_mejor_puntaje_personal"; }

  protected:
    std::uint64_t numero() const override;
};

// EstadoGlobal.puntajeTemporada.
class MarcadorPuntajeDeTemporada : public MarcadorPuntaje {
    RT_KIND(MarcadorPuntajeDeTemporada, MarcadorPuntaje)
  public:
    const char* default_sprite() const override { return "spr_marcador_puntaje_de_temporada"; }

  protected:
    std::uint64_t numero() const override;
};

// Drawn in the room by its sprite with the guarded press look; a tap with no popup open tells when
// the scores reset.
class BtnInformacionTabla : public rt::Instance {
    RT_KIND(BtnInformacionTabla, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_informacion_tabla"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
};

}  // namespace juego
