// The wheels' spin machine: requests, full speed, braking, the stop, the result and the popup's draw.
#include "rewards/ruleta_base.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;     // white
constexpr int kGrisBarra = 8618883;   // grey 131: the spins bar's fill
constexpr int kGrisFondo = 12698049;  // grey 193: the spins bar's back
constexpr int kPasosFlecha = 5;       // frames per pointer frame
constexpr int kPrioridadGiro = 10;
constexpr double kGradosTope = 359;  // an angle above it goes back to 0
constexpr int kGirosPorRuleta = 3;   // the spins bar is full at three

}  // namespace

RuletaBase::RuletaBase(const ConfiguracionRuleta& config) : config_(config) {}

void RuletaBase::on_create() {
    pieces = kSectores;
    size = 360.0 / pieces;
    negative_force = 0.2;
    count = engine().room_speed() / 2;
    rotate_spd = 0;
    rotated = 0;
    stoped = 0;
    min_value = config_.min_value;
    max_value = config_.max_value;
    subimagen = 0;
    girosRuleta = 0;
    image_angle = 0;
    // Sector 0 takes both its ends (46 whole degrees); every later sector starts one past the end of
    // the one before, so each whole degree from 0 to 359 lies in exactly one sector.
    for (int i = 0; i < pieces; ++i) {
        const auto s = static_cast<std::int64_t>(size);
        value[i][0] = config_.premios[i];
        value[i][1] = i == 0 ? 0 : s * i + 1;
        value[i][2] = s * (i + 1);
    }
    alarm[4] = kPasosFlecha;
}

int RuletaBase::sector_de(std::int64_t grados) const {
    for (int i = 0; i < pieces; ++i)
        if (grados >= value[i][1] && grados <= value[i][2]) return i;
    return -1;
}

void RuletaBase::aceptar_giro() {
    if (global(*this).sonido) {
        rt::Engine& e = engine();
        rt::AssetId s = e.assets().sound("snd_ruleta");
        // A new loop for every accepted request: a second impulse is heard as a second loop.
        if (rt::Audio* audio = e.services().audio; audio && s != rt::kNone)
            audio->play(s, kPrioridadGiro, true);
    }
    if (config_.titulo) ++girosRuleta;
    // A second request at full speed adds its impulse but does not lengthen the phase.
    if (alarm[0] <= 0) alarm[0] = count;
    rotate_spd += static_cast<double>(engine().random().irandom_range(min_value, max_value));
}

void RuletaBase::dar_resultado() {
    // Halves go away from zero: 45.5 is 46, in sector 1.
    image_angle = std::round(image_angle);
    const int i = sector_de(static_cast<std::int64_t>(image_angle));
    if (i < 0) {
        engine().log().write("RuletaBase: no sector holds " + std::to_string(image_angle) + " degrees");
        return;
    }
    entregar_premio(value[i][0]);
    if (config_.se_rearma_sola) rearmar();
}

void RuletaBase::on_alarm(int i) {
    switch (i) {
        case 0:
            rotated = 1;
            break;
        case 1:
            dar_resultado();
            break;
        case 2:
            if (rotated == 0)
                aceptar_giro();
            else if (alarm[3] > 0)
                // Alarms fire in number order: a request that fires in the frame of the re-arm
                // finds the wheel still stopped after its prize. It waits for the re-arm instead of
                // being lost (and leaving a revive wheel's buttons waiting for a spin for good).
                ++giros_en_espera_;
            break;
        case 3:
            rotated = 0;
            stoped = 0;
            for (; giros_en_espera_ > 0; --giros_en_espera_) aceptar_giro();
            break;
        case 4: {
            const rt::AssetId flecha = engine().assets().sprite("spr_flecha_ruleta");
            const rt::SpriteInfo* info = engine().assets().sprite_info_or_null(flecha);
            const int cuadros = info ? info->frames : 1;
            if (++subimagen >= cuadros) subimagen = 0;
            alarm[4] = kPasosFlecha;
            break;
        }
        default:
            break;
    }
}

void RuletaBase::on_step() {
    image_angle += rotate_spd;
    if (rotated == 1) {
        if (rotate_spd > negative_force) {
            // The bracket goes by the speed before the subtraction.
            if (rotate_spd > 50)
                rotate_spd -= negative_force * 10;
            else if (rotate_spd > 25)
                rotate_spd -= negative_force * 5;
            else if (rotate_spd > 10)
                rotate_spd -= negative_force;
            else
                rotate_spd -= negative_force / 2;
        } else {
            rotate_spd = 0;
            if (stoped == 0) {
                if (global(*this).sonido) {
                    rt::Engine& e = engine();
                    rt::AssetId s = e.assets().sound("snd_ruleta");
                    if (rt::Audio* audio = e.services().audio; audio && s != rt::kNone) audio->stop(s);
                }
                alarm[1] = 1;
                stoped = 1;
            }
        }
    }
    // The excess is dropped, not carried: 359.5 and 365 both become 0.
    if (image_angle > kGradosTope) image_angle = 0;
}

void RuletaBase::celebrar_premio() {
    reproducir_sonido(*this, "snd_premio_ruleta");
    mostrar_particulas_recompensas(*this);
}

void RuletaBase::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& gr = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& g = global(*this);

    dibujar_fondo_negro(*this);
    if (rt::AssetId panel = a.sprite("spr_fondo_200x280"); panel != rt::kNone)
        gr.draw_sprite(panel, 0, 540, 840, 5, 5);

    if (config_.titulo) {
        gr.state.font = g.FuenteCaracteres;
        gr.state.font_is_sprite = true;
        gr.state.halign = rt::HAlign::Center;
        gr.state.valign = rt::VAlign::Middle;
        gr.draw_text(540, 220, config_.titulo, g.EscalaFuente, g.EscalaFuente);
        const double lleno = std::min(100.0, girosRuleta * 100.0 / kGirosPorRuleta);
        gr.draw_bar(145, 290, 935, 350, lleno, kGrisFondo, kGrisBarra, true);
        if (rt::AssetId marco = a.sprite("spr_barra_anuncios"); marco != rt::kNone)
            gr.draw_sprite(marco, 0, 540, 320, 5, 5);
        gr.draw_text(540, 320, "Giros " + std::to_string(girosRuleta) + "/" + std::to_string(kGirosPorRuleta),
                     4, 4);
        alineacion_por_defecto(gr);
    }

    const PuntoGui p = posicion_gui(*this);
    if (sprite_index != rt::kNone)
        gr.draw_sprite(sprite_index, 0, p.x, p.y, kEscalaGui, kEscalaGui, image_angle, kBlanco, 1);
    if (rt::AssetId flecha = a.sprite("spr_flecha_ruleta"); flecha != rt::kNone)
        gr.draw_sprite(flecha, subimagen, 540, 450, 5, 5);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
