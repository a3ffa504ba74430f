// The spin machine that every prize wheel runs (the daily gift, revive and mission reward wheels):
// eight sectors of 45 degrees, a spin request that adds a random whole-number impulse, half a second
// at full speed, a stepped braking schedule, the stop, and the prize of the sector under the pointer.
//
// A wheel kind derives from RuletaBase, gives it a ConfiguracionRuleta and its own prize step
// (entregar_premio). Its spin button asks for a spin with pedir_giro() and re-arms it with
// rearmar(); a wheel accepts no further spin until it is re-armed after a prize.
//
// Alarms: 0 ends the full-speed phase, 1 is the result and prize step, 2 the spin request, 3 the
// re-arm, 4 the pointer animation. A child that overrides on_alarm must call Base::on_alarm. The
// runtime fires an instance's alarms in number order within one frame, so a request's full-speed
// phase (alarm 0, set by alarm 2) counts from the next frame, 30 steps at 60 frames a second, and a
// re-arm set to 1 frame by the prize step (alarm 1) comes in the prize's own frame.
//
// The overlay draw: the dim layer, the panel, the title and spins bar (wheels with a title), the
// wheel turned by its angle, the pointer and the reward confetti. The world draw draws nothing.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/instance.h"

namespace juego {

// What a wheel kind gives the machine.
struct ConfiguracionRuleta {
    std::int64_t min_value = 0;  // the impulse range, both included
    std::int64_t max_value = 0;
    std::array<std::int64_t, 8> premios{};  // the prize of sectors 0 to 7, handed to entregar_premio
    // The title over the wheel, drawn with the spins bar. A wheel with a title counts its accepted
    // requests in girosRuleta; nullptr: no title, no bar and no count (the revive wheel, whose spin
    // button draws its own).
    const char* titulo = nullptr;
    // True: the wheel re-arms itself one frame after each prize. False: only its spin button
    // re-arms it (rearmar()).
    bool se_rearma_sola = false;
};

class RuletaBase : public rt::Instance {
    RT_KIND(RuletaBase, rt::Instance)
  public:
    static constexpr int kSectores = 8;

    explicit RuletaBase(const ConfiguracionRuleta& config);

    // ---- the machine's variables, as the wheels name them ----
    int pieces = kSectores;
    double size = 45;             // degrees per sector
    double negative_force = 0.2;  // the braking unit, and the speed at or under which the wheel stops
    int count = 30;               // frames at full speed: half the room speed, set at creation
    double rotate_spd = 0;        // degrees per frame
    int rotated = 0;              // 1 once braking has begun
    int stoped = 0;               // 1 once the stop has been handled
    // value[i] = {prize, lowest whole degree, highest whole degree} of sector i, bounds included.
    std::array<std::array<std::int64_t, 3>, kSectores> value{};
    std::int64_t min_value = 0, max_value = 0;
    int subimagen = 0;    // the pointer's frame
    int girosRuleta = 0;  // requests accepted since the wheel opened (wheels with a title)
    // The wheel's angle is image_angle: degrees, counterclockwise, 0 at creation.

    // ---- what the buttons ask of it ----
    void pedir_giro() { alarm[2] = 1; }
    void rearmar() { alarm[3] = 1; }
    // Requests that met the wheel stopped with its re-arm already on its way: each spins as soon as
    // the re-arm comes, as if it had come just after it.
    int giros_en_espera() const { return giros_en_espera_; }

    // The sector whose bounds hold the whole degree `grados`, searched from 0 to 7; -1 for none.
    int sector_de(std::int64_t grados) const;

    const ConfiguracionRuleta& configuracion() const { return config_; }

    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;

  protected:
    // The wheel's prize step: the prize of the sector under the pointer. It calls
    // celebrar_premio() where its order puts the prize sound and the particles.
    virtual void entregar_premio(std::int64_t premio) = 0;
    // The prize sound (while sound is on) and the burst of reward particles.
    void celebrar_premio();

  private:
    void aceptar_giro();
    void dar_resultado();

    ConfiguracionRuleta config_;
    int giros_en_espera_ = 0;
};

}  // namespace juego
