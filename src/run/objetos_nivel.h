// The level objects: solids, pick-ups, chests, cannons, hazards, missiles, the bonus cactus and
// the goal. All but the ground come towards the player with the world speed.
#pragma once

#include <span>

#include "run/efectos.h"
#include "runtime/instance.h"

namespace juego {

class Personaje;

// The floor line of the level rooms: the top of the ground.
inline constexpr double kYSuelo = 320;

// Every solid the player lands on. Never created itself.
class Piso : public rt::Instance {
    RT_KIND(Piso, rt::Instance)
};

// A platform of W tiles; the player can drop through it.
class Plataforma : public Piso {
    RT_KIND(Plataforma, Piso)
  public:
    int bloques = 0;  // width in tiles minus 1 (0 until the width is read)
    const char* default_sprite() const override { return "spr_bloques"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override;
};

// Landing on it bounces the player up; the player tells it by its sprite.
class BloqueSaltar : public Piso {
    RT_KIND(BloqueSaltar, Piso)
  public:
    const char* default_sprite() const override { return "spr_bloque_saltar"; }
    void on_step() override;
};

// The ground of the level rooms: it stands still under the player, its top at the floor line.
class Suelo : public Piso {
    RT_KIND(Suelo, Piso)
  public:
    const char* default_sprite() const override { return "spr_piso"; }
};

class Moneda : public rt::Instance {
    RT_KIND(Moneda, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_moneda"; }
    void on_step() override;
};

// Thrown out by the bonus cactus; otherwise an ordinary coin.
class MonedaBonus : public Moneda {
    RT_KIND(MonedaBonus, Moneda)
  public:
    const char* default_sprite() const override { return "spr_moneda_bonus"; }
    void on_create() override;
    void on_outside_room() override { destroy(); }
};

class Diamante : public rt::Instance {
    RT_KIND(Diamante, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_diamante"; }
    void on_step() override;
};

class Cofre : public rt::Instance {
    RT_KIND(Cofre, rt::Instance)
  public:
    bool abrirCofre = false;
    const char* default_sprite() const override { return "spr_cofre"; }
    std::span<const rt::Kind* const> collision_kinds() const override;
    void on_step() override;
    void on_collision(rt::Instance& otro) override;
};

class Canon : public rt::Instance {
    RT_KIND(Canon, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_canon"; }
    std::span<const rt::Kind* const> collision_kinds() const override;
    void on_step() override;
    void on_collision(rt::Instance& otro) override;
};

// Friendly missile of a cannon; it flies along its direction and ignores the world speed.
class MisilBazuca : public rt::Instance {
    RT_KIND(MisilBazuca, rt::Instance)
  public:
    EstadoTrail trail;
    const char* default_sprite() const override { return "spr_misil_bazuca"; }
    void on_step() override;
    void on_outside_room() override { destroy(); }
    void on_draw() override;
};

// Spikes, the parent of every spike-like hazard.
class Picos : public rt::Instance {
    RT_KIND(Picos, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_picos"; }
    std::span<const rt::Kind* const> collision_kinds() const override;
    void on_step() override;
    void on_collision(rt::Instance& otro) override;
};

class Captus : public Picos {
    RT_KIND(Captus, Picos)
  public:
    const char* default_sprite() const override { return "spr_captus"; }
};

// Spikes that travel up and down 32 units below where they were placed.
class PicosVertical : public Picos {
    RT_KIND(PicosVertical, Picos)
  public:
    double velocidad = 1;  // its own vertical step, not the world speed
    double yInicio = 0, yFinal = 0;
    void on_create() override;
    void on_step() override;
};

// Incoming missile with its warning sign at the right edge.
class Misil : public rt::Instance {
    RT_KIND(Misil, rt::Instance)
  public:
    int subimagen = 0;
    EstadoTrail trail;
    const char* default_sprite() const override { return "spr_misil"; }
    std::span<const rt::Kind* const> collision_kinds() const override;
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_collision(rt::Instance& otro) override;
    void on_draw() override;
};

// After the last chunk; only a shot breaks it, into a shower of bonus coins.
class CactusBonus : public rt::Instance {
    RT_KIND(CactusBonus, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_cactus_bonus"; }
    std::span<const rt::Kind* const> collision_kinds() const override;
    void on_step() override;
    void on_collision(rt::Instance& otro) override;
};

// The goal; its box spans every height the player's feet can take.
class Meta : public rt::Instance {
    RT_KIND(Meta, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_meta"; }
    std::span<const rt::Kind* const> collision_kinds() const override;
    void on_step() override;
    void on_collision(rt::Instance& otro) override;
};

// A hazard touching the player: the blink or invincibility only breaks it, otherwise a life goes.
void golpear_personaje(rt::Instance& peligro, Personaje& personaje);

}  // namespace juego
