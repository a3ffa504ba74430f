// The three room transitions and the functions that start them.
#include "core/transiciones.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kEscalaJuego = 5;  // the overlay is 5 times the view

// Steps for a time in seconds at the room's speed, never less than one.
int pasos_de(const rt::Instance& self, double segundos) {
    long n = std::lround(segundos * self.engine().room_speed());
    return n < 1 ? 1 : int(n);
}

// A transition reaching its room change: a dead-end room entered by a plain change (a ban or an
// update demand that arrived meanwhile) must stay, so the transition then only finishes its
// animation.
void ir_a_sala(rt::Engine& engine, const std::string& sala) {
    if (es_sala_sin_salida(engine.room_name()) || es_sala_sin_salida(engine.pending_room())) return;
    engine.room_goto(sala);
}

}  // namespace

bool es_sala_sin_salida(std::string_view sala) {
    return sala == "rm_juego_bloqueado" || sala == "rm_actualizar_juego";
}

void sc_corners(const rt::Instance& self, EsquinasPantalla& e) {
    const rt::View& v = self.engine().view();
    e._x0 = 0;
    e._y0 = 0;
    e._width = v.width * kEscalaJuego;
    e._height = v.height * kEscalaJuego;
    e._x1 = e._x0 + e._width;
    e._y1 = e._y0 + e._height;
}

// ---- colour fade ----

void Transicion::on_create() {
    persistent = true;
    _room = engine().room_name();
}

void Transicion::on_step() {
    alfa_rectangulo += nivelalfa;
    if (alfa_rectangulo > rt::Fixed(1)) {
        nivelalfa = -nivelalfa;
        ir_a_sala(engine(), _room);
    }
    if (alfa_rectangulo < rt::Fixed(0)) destroy();
}

void Transicion::on_draw_overlay_end() {
    rt::Graphics& g = engine().gfx();
    g.state.colour = color;
    g.state.alpha = alfa_rectangulo > rt::Fixed(1) ? 1.0 : alfa_rectangulo.value();
    g.draw_rectangle(0, 0, rt::kOverlayWidth, rt::kOverlayHeight);
    g.state.alpha = 1;
}

void room_goto_fade(rt::Engine& engine, std::string_view sala, int color, rt::Fixed paso) {
    if (engine.exists<Transicion>()) return;
    auto& t = engine.create<Transicion>(0, 0, 0);
    t._room = std::string(sala);
    t.color = color;
    t.nivelalfa = paso;
}

// ---- falling slide ----

void TransicionFlush::on_create() {
    persistent = true;
    sc_corners(*this, esquinas);
    x = esquinas._x1 / 2;
    y = esquinas._y0;
    rc_img = engine().assets().sprite("spr_flush");
    int mitad = pasos_de(*this, time_to_finish);
    rc_yspd = esquinas._height / mitad;
    set_vspeed(rc_yspd);
    alarm[0] = mitad;
    alarm[1] = 2 * mitad;
}

void TransicionFlush::on_alarm(int i) {
    if (i == 0) ir_a_sala(engine(), next_room);
    if (i == 1) destroy();
}

void TransicionFlush::on_draw_overlay_end() {
    if (rc_img == rt::kNone) return;
    engine().gfx().draw_sprite(rc_img, 0, x, y - esquinas._height / 2, esquinas._width / 2 + 2,
                               esquinas._height / 2 + 10, 0, 16777215, 1);
}

void room_goto_transicion_flush(rt::Engine& engine, std::string_view sala) {
    if (engine.exists<TransicionFlush>()) return;
    engine.create<TransicionFlush>(0, 0, 0).next_room = std::string(sala);
}

// ---- four-quadrant wipe ----

void TransicionBloques::on_create() {
    persistent = true;
    sc_corners(*this, esquinas);
    x = esquinas._x1 / 2;
    y = esquinas._y1 / 2;
    summon_b = pasos_de(*this, time_to_finish);
    hide_b = summon_b;
    alarm[0] = summon_b;
    alarm[1] = summon_b + hide_b;
}

void TransicionBloques::on_alarm(int i) {
    if (i == 0) ir_a_sala(engine(), next_room);
    if (i == 1) destroy();
}

void TransicionBloques::on_draw_overlay_end() {
    rt::Graphics& g = engine().gfx();
    const double t = summon_b;
    struct Cuadrante {
        int color;
        double esquina_x, esquina_y, fraccion;
    };
    // Clockwise from the bottom-right, one every quarter of T.
    const Cuadrante cuadrantes[] = {
        {color[4], esquinas._x1, esquinas._y0, 0.25},
        {color[3], esquinas._x0, esquinas._y0, 0.5},
        {color[2], esquinas._x0, esquinas._y1, 0.75},
        {color[1], esquinas._x1, esquinas._y1, 1.0},
    };
    for (const auto& c : cuadrantes) {
        const double limite = t * c.fraccion;
        // A fired alarm reads -1, so once the room has changed the first bound always holds.
        if (alarm[0] < limite && alarm[1] > limite) {
            g.state.colour = c.color;
            g.draw_rectangle(std::min(x, c.esquina_x), std::min(y, c.esquina_y), std::max(x, c.esquina_x),
                             std::max(y, c.esquina_y));
        }
    }
}

void room_goto_transicion_bloques(rt::Engine& engine, std::string_view sala) {
    if (engine.exists<TransicionBloques>()) return;
    engine.create<TransicionBloques>(0, 0, 0).next_room = std::string(sala);
}

}  // namespace juego
