// Room transitions for the player's navigation: the colour fade, the falling slide and the
// four-quadrant wipe. Each lives across the room change (persistent) and draws over everything in
// the overlay's end pass, then removes itself.
#pragma once

#include <string>
#include <string_view>

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace rt {
class Engine;
}

namespace juego {

// The rooms the game enters without a transition and never leaves: the blocked screen and the
// update-required screen.
bool es_sala_sin_salida(std::string_view sala);

// The screen rectangle in overlay units, set on the calling transition by sc_corners.
struct EsquinasPantalla {
    double _x0 = 0, _y0 = 0, _width = 0, _height = 0, _x1 = 0, _y1 = 0;
};
void sc_corners(const rt::Instance& self, EsquinasPantalla& e);

class Transicion : public rt::Instance {
    RT_KIND(Transicion, rt::Instance)
  public:
    std::string _room;
    int color = 0;  // black until room_goto_fade sets it
    rt::Fixed nivelalfa = 0.05;
    rt::Fixed alfa_rectangulo = 0.05;

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay_end() override;
};

class TransicionFlush : public rt::Instance {
    RT_KIND(TransicionFlush, rt::Instance)
  public:
    std::string next_room;
    EsquinasPantalla esquinas;
    double time_to_finish = 0.3;
    rt::AssetId rc_img = rt::kNone;
    double rc_yspd = 0;

    void on_create() override;
    void on_alarm(int i) override;
    void on_draw() override {}
    void on_draw_overlay_end() override;
};

class TransicionBloques : public rt::Instance {
    RT_KIND(TransicionBloques, rt::Instance)
  public:
    std::string next_room;
    EsquinasPantalla esquinas;
    double time_to_finish = 0.25;
    int summon_b = 0;
    int hide_b = 0;
    int color[5] = {0, 16777215, 12632256, 8421504, 4210752};  // [1] white, light grey, grey, dark grey

    void on_create() override;
    void on_alarm(int i) override;
    void on_draw() override {}
    void on_draw_overlay_end() override;
};

// Each starts its transition unless one of the same kind is already running; then the request
// (and its room) is dropped.
void room_goto_fade(rt::Engine& engine, std::string_view sala, int color, rt::Fixed paso);
void room_goto_transicion_flush(rt::Engine& engine, std::string_view sala);
void room_goto_transicion_bloques(rt::Engine& engine, std::string_view sala);
inline void room_goto_fade(const rt::Instance& self, std::string_view sala, int color, rt::Fixed paso) {
    room_goto_fade(self.engine(), sala, color, paso);
}
inline void room_goto_transicion_flush(const rt::Instance& self, std::string_view sala) {
    room_goto_transicion_flush(self.engine(), sala);
}
inline void room_goto_transicion_bloques(const rt::Instance& self, std::string_view sala) {
    room_goto_transicion_bloques(self.engine(), sala);
}

}  // namespace juego
