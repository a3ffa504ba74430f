// The platform test room: one controller draws everything and answers the gestures.
#include "runtime/room_test.h"

#include <array>
#include <cmath>
#include <string>

#include "runtime/engine.h"
#include "runtime/particles.h"

namespace rt {

namespace {

// Sets up one controller that spawns a draggable figure, a grid of coins and a particle emitter,
// then draws test output on the world layer and the overlay. room_test() packs the art names into
// the room definition, and on_room_start turns them into instances and particle ids. The gesture
// handlers then move the figure, fire the emitter and rewrite a status line, and the draw methods
// read that state back. The particle steps are skipped when the engine offers no particle service.
class RoomTestFigure : public Instance {
    RT_KIND(RoomTestFigure, Instance)
};

class RoomTestController : public Instance {
    RT_KIND(RoomTestController, Instance)
  public:
    RoomTestArt art;
    // Looked up through engine().get() at every use, and the result is tested before the figure is
    // touched.
    Handle<RoomTestFigure> figure;
    // The three ids stay at -1 until on_room_start fills them, and for good when there is no
    // particle service; their users test for the service first.
    ParticleSystemId system = -1;
    ParticleTypeId type = -1;
    EmitterId emitter = -1;
    int taps = 0;
    std::string last = "Toca o arrastra";

    void on_room_start() override {
        Engine& e = engine();
        auto& f = e.create<RoomTestFigure>(108, 300, -10);
        f.set_sprite(art.figure);
        figure = {f.id()};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) {
                // Columns are 36 apart and rows 28 apart, so the last coin (i = 4, j = 2) stands
                // at (172, 206).
                auto& c = e.create<RoomTestFigure>(28 + i * 36, 150 + j * 28, 0);
                c.set_sprite(art.coin);
                c.image_index = i + j;
            }
        if (Particles* p = e.services().particles) {
            system = p->create_system(-100, false);
            ParticleType t;
            t.sprite = e.assets().sprite(art.particle);
            t.dir_min = 0;
            t.dir_max = 360;
            t.speed_min = 6;
            t.speed_max = 18;
            t.speed_incr = -0.2;
            t.gravity = 0.4;
            t.life_min = 40;
            t.life_max = 70;
            t.alpha_start = 1;
            t.alpha_end = 0;
            t.xscale = t.yscale = 5;
            type = p->create_type(t);
            emitter = p->create_emitter(system);
            // Needs the system, type and emitter ids set just above. It shows particles before the
            // first tap.
            burst(540, 700);
        }
    }

    // The single emitter is shared by all bursts, so its region is moved first, to an 80 by 80
    // square centred on the point, and only then are the 60 particles released.
    void burst(double gx, double gy) {
        if (Particles* p = engine().services().particles) {
            p->emitter_region(system, emitter, gx - 40, gx + 40, gy - 40, gy + 40);
            p->burst(system, emitter, type, 60);
        }
    }

    void on_global_tap(const Gesture& g) override {
        ++taps;
        last = "Toque " + std::to_string(taps) + " en " + std::to_string(int(g.gui_x)) + ", " +
               std::to_string(int(g.gui_y));
        burst(g.gui_x, g.gui_y);
    }
    // Adds the gesture's movement instead of jumping to the finger, so the figure keeps its
    // distance from it and the drag need not begin on the figure.
    void on_global_dragging(const Gesture& g) override {
        if (auto* f = engine().get(figure)) {
            f->x += g.dx;
            f->y += g.dy;
        }
        last = "Arrastrando " + std::to_string(int(g.x)) + ", " + std::to_string(int(g.y));
    }
    void on_global_flick(const Gesture& g) override {
        last = "Lanzamiento " + std::to_string(int(g.velocity_x)) + ", " + std::to_string(int(g.velocity_y));
    }

    void on_draw() override {
        Graphics& g = engine().gfx();
        AssetId tile = engine().assets().sprite(art.tile);
        // Tiles stand at x = 0, 16, ... 208: frame 0 at the left end, frame 2 at the right end,
        // frame 1 between.
        for (int i = 0; i < 14; ++i) g.draw_sprite(tile, i == 0 ? 0 : i == 13 ? 2 : 1, i * 16, 320);
        // Mirrored and turned copies of the figure.
        if (auto* f = engine().get(figure)) {
            // Both copies read the figure's current sprite and frame, so they animate in step with
            // it; the -1 x scale does the mirroring.
            g.draw_sprite(f->sprite_index, f->image_index, 40, 300, -1, 1);
            g.draw_sprite(f->sprite_index, f->image_index, 176, 300, 1.5, 1.5, 20, 0x8080FF, 0.7);
        }
    }

    void on_draw_overlay() override {
        Engine& e = engine();
        Graphics& g = e.gfx();
        const Assets& a = e.assets();
        // The code below overwrites colour, alpha, font and alignment in the shared state, so a
        // copy is kept and put back at the end.
        DrawState saved = g.state;

        g.state.colour = 0x202020;  // dark grey
        g.state.alpha = 0.6;
        g.draw_rectangle(20, 20, 1059, 640);
        g.state.alpha = 1;
        g.draw_rectangle_colour(40, 1750, 339, 1899, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF);
        g.state.colour = 16777215;
        g.draw_rectangle(360, 1750, 659, 1899, true);
        g.draw_bar(700, 1780, 1039, 1820, 65, 0x404040, 0x00C0FF, true);
        g.state.colour = 0x00FFFF;  // yellow
        g.draw_circle(870, 1860, 30);
        g.draw_circle(970, 1860, 30, true);

        // One running y serves both font loops: with three sprite fonts the lines are at 40, 120
        // and 200, and the first ordinary font starts at 280.
        double y = 40;
        g.state.halign = HAlign::Left;
        g.state.valign = VAlign::Top;
        for (size_t i = 0; i < a.sprite_fonts().size(); ++i) {
            g.state.font = AssetId(i);
            g.state.font_is_sprite = true;
            g.state.colour = 16777215;
            g.draw_text(40, y, std::to_string(i + 1) + ": Hola \"#$%&< 0123", 5, 5);
            y += 80;
        }
        for (size_t i = 0; i < a.fonts().size(); ++i) {
            g.state.font = AssetId(i);
            g.state.font_is_sprite = false;
            g.state.colour = 0xC0FFC0;
            g.draw_text(40, y, a.fonts()[i].name + ": Texto normal, ñandú", a.fonts()[i].size < 12 ? 4 : 1,
                        a.fonts()[i].size < 12 ? 4 : 1);
            y += 60;
        }
        // Font index 0 exists only if the list is not empty; without sprite fonts the status line
        // is not drawn either.
        if (!a.sprite_fonts().empty()) {
            g.state.font = 0;
            g.state.font_is_sprite = true;
            g.state.halign = HAlign::Center;
            g.state.valign = VAlign::Middle;
            g.draw_text_colour(540, 1000, "Cuatro colores en un texto largo que se parte en lineas", 5, 5, 0,
                               14, 180, {0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00}, 1);
            g.state.colour = 16777215;
            g.draw_text(900, 1300, "Girado", 4, 4, 30);
            g.state.valign = VAlign::Bottom;
            g.draw_text(540, 1700, last, 4, 4);
        }
        AssetId coin = a.sprite(art.coin);
        g.draw_sprite_part(coin, 0, 0, 0, 8, 16, 60, 1500, 5, 5);
        g.draw_sprite(coin, 0, 180, 1500, -5, 5);

        // Comes after the panels and text so that the particles lie over them.
        if (Particles* p = e.services().particles) p->draw(system, g);
        g.state = saved;
    }
};

}  // namespace

RoomDef room_test(const RoomTestArt& art) {
    RoomDef r;
    r.name = kRoomTestName;
    BackgroundLayer bg;
    bg.name = "fondo";
    bg.sprite_name = art.background;
    bg.hspeed = -0.5;
    r.backgrounds.push_back(bg);
    // Captures the art by value because the function runs after room_test() has returned. The
    // controller gets its art only once create() is done, so on_room_start, which reads it, has to
    // run later than this.
    r.place_instances = [art](Engine& e) {
        auto& c = e.create<RoomTestController>(0, 0, 0);
        c.art = art;
    };
    return r;
}

}  // namespace rt
