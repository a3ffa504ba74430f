// The player: jumps, swipes, landing, pick-ups, the hit blink and the invincible look; the bullet.
#include "run/personaje.h"

#include <algorithm>
#include <string>

#include "core/juego.h"
#include "core/sonido.h"
#include "run/fin_partida.h"
#include "runtime/engine.h"

namespace juego {

namespace {
constexpr double kGravedad = 0.3;
constexpr double kCaidaMaxima = 6;
constexpr double kYMinima = 12, kYMaxima = 329;
}  // namespace

void Personaje::on_create() {
    EstadoGlobal& g = global(*this);
    rt::Assets& a = engine().assets();
    spr_caminando = a.sprite("spr_caminando_" + std::to_string(g.skinActual));
    spr_saltando = a.sprite("spr_saltando_" + std::to_string(g.skinActual));
    set_sprite(spr_caminando);
    // "Patas largas" is spent by the first player of the run; a restarted room's player has none.
    alturaExtra = g.boostersActivados[3];
    g.boostersActivados[3] = 0;
}

bool Personaje::controles_bloqueados() const {
    return hay_pantalla_fin_partida(*this) || hay_ruleta_revivir(*this);
}

void Personaje::saltar() {
    set_vspeed(-(6 + alturaExtra));
    gravity = kGravedad;
    set_sprite(spr_saltando);
    reproducir_sonido(*this, "snd_saltar");
}

// Jumping is on the global tap: a button tapped on top of the player gets its own tap first, and
// one that deactivates the player there (the pause) keeps this tap from reaching it.
void Personaje::on_global_tap(const rt::Gesture&) {
    if (controles_bloqueados() || saltos >= 2 || cuadro_sin_salto_ == engine().frame()) return;
    saltos += 1;
    saltar();
}

void Personaje::ignorar_toque_actual() {
    cuadro_sin_salto_ = engine().frame();
}

void Personaje::on_global_drag_start(const rt::Gesture& g) {
    MouseXStart = MouseX = g.x;
    MouseYStart = MouseY = g.y;
    SwipeTime = 0;
    arrastreEnCurso = true;
}

void Personaje::on_global_dragging(const rt::Gesture& g) {
    if (!arrastreEnCurso) return;
    MouseX = g.x;
    MouseY = g.y;
    SwipeTime += 1;
    PD = rt::point_direction(MouseXStart, MouseYStart, MouseX, MouseY);
}

void Personaje::on_global_drag_end(const rt::Gesture&) {
    bool medido = arrastreEnCurso && SwipeTime > 0;
    arrastreEnCurso = false;
    // A drag that ended before any dragging frame has no duration: it is no swipe.
    SwipeSpeed = medido ? rt::point_distance(MouseXStart, MouseYStart, MouseX, MouseY) / SwipeTime : 0;
    SwipeTime = 0;
    if (!medido || controles_bloqueados() || !(SwipeSpeed > distancia)) return;

    EstadoGlobal& e = global(*this);
    if (PD > 315 || PD < 45) {
        if (e.municion >= e.municionLimite) {
            e.municion = 0;
            engine().create<Bala>(x, y - 24, -1);
            reproducir_sonido(*this, "snd_crear_bala");
        }
    } else if (PD > 225 && PD < 315) {
        if (sobre_plataforma()) {
            buscarBloqueDebajo = true;
            gravity = kGravedad;
            reproducir_sonido(*this, "snd_delizar");
        }
    }
}

void Personaje::on_alarm(int i) {
    if (i != 0) return;
    totalParpadeos -= 1;
    parpadeo = !parpadeo;
    if (totalParpadeos <= 0) {
        totalParpadeos = 20;
        parpadeo = false;
        parpadeoActivo = false;
    } else {
        alarm[0] = 4;
    }
}

void Personaje::on_collision(rt::Instance& otro) {
    if (!otro.is<Moneda>() && !otro.is<Diamante>()) return;
    EstadoGlobal& g = global(*this);
    g.puntajePartida += otro.is<Diamante>() ? 10 : 1;
    if (g.municion < g.municionLimite) g.municion += 1;
    otro.destroy();
    reproducir_sonido(*this, "snd_moneda");
}

bool Personaje::sobre_plataforma() const {
    return engine().collision_rect<Plataforma>(x - ancho, y, x + ancho, y + 1) != nullptr;
}

// The feet land on a solid that overlaps the foot box, one unit at the feet. While falling they also
// land on a solid whose top they passed since last frame, so no fall speed carries them through a
// thin one; a solid whose top was already above last frame's feet is not landed on, though the
// reach back overlaps it: a platform sliding in sideways at the height of the body lets the fall
// go on. Of several solids the highest top wins, and of equal tops the one created first: the
// landing never depends on scan order.
Piso* Personaje::piso_bajo_los_pies() const {
    const bool cayendo = vspeed() > 0 && yprevious < y;
    const double arriba = cayendo ? yprevious : y;
    Piso* elegido = nullptr;
    for (Piso* p : engine().collision_rect_all<Piso>(x - ancho, arriba, x + ancho, y + 1, this)) {
        const rt::Box caja = p->bbox();
        const bool en_los_pies = caja.overlaps_rect(x - ancho, y, x + ancho, y + 1);
        const bool tope_cruzado = cayendo && caja.top >= yprevious && caja.top <= y;
        if (!en_los_pies && !tope_cruzado) continue;
        if (!elegido || p->y < elegido->y) elegido = p;
    }
    return elegido;
}

void Personaje::on_end_step() {
    if (!buscarBloqueDebajo) {
        Piso* piso = piso_bajo_los_pies();
        if (piso && vspeed() > 0) {
            y = piso->y;
            set_sprite(spr_caminando);
            gravity = 0;
            set_vspeed(0);
            saltos = 0;
            rt::AssetId salto = engine().assets().sprite("spr_bloque_saltar");
            if (salto != rt::kNone && piso->sprite_index == salto) saltar();
        } else if (speed() == 0) {
            gravity = kGravedad;
        }
    } else if (!sobre_plataforma()) {
        buscarBloqueDebajo = false;
    }
    if (hay_pantalla_fin_partida(*this)) set_sprite(spr_saltando);
    if (vspeed() > kCaidaMaxima) set_vspeed(kCaidaMaxima);
    y = std::clamp(y, kYMinima, kYMaxima);
}

void Personaje::on_draw() {
    if (!parpadeo) draw_self();
    if (!global(*this).invencibilidad || sprite_index == rt::kNone) return;
    _time += 1.0 / std::max(1, engine().room_speed());
    rt::Graphics& g = engine().gfx();
    auto uv = g.sprite_uvs(sprite_index, int(image_index));
    auto uniforme = [&](const char* nombre, std::initializer_list<float> v) {
        g.shader_uniform(nombre, std::span<const float>(v.begin(), v.size()));
    };
    g.shader_set(engine().assets().shader("shd_invensibilidad"));
    uniforme("u_uv", {uv[0], uv[2]});
    uniforme("u_speed", {float(_speed)});
    uniforme("u_time", {float(_time)});
    uniforme("u_saturation", {float(_saturation)});
    uniforme("u_brightness", {float(_brightness)});
    uniforme("u_section", {float(_section)});
    uniforme("u_mix", {float(_mix)});
    draw_self();
    g.shader_reset();
}

void Bala::on_step() {
    x += 2;
    if (x > 232) destroy();
}

void Bala::on_draw() {
    efecto_trail(*this, trail, 5, 4, 0.05, 16777215);
    draw_self();
}

}  // namespace juego
