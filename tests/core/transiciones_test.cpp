// Room transitions: the fade's exact steps at 0.05 and 0.1, the slide's and the wipe's timings, the
// one-of-each-kind guard, and a plain change to a dead-end room that a transition must not undo.
#include "core/transiciones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/graphics_null.h"
#include "support/arnes.h"

namespace {

using juego::Transicion;
using juego::TransicionBloques;
using juego::TransicionFlush;

constexpr int kBlanco = 16777215;

// Runs an action in its step event of a given frame (counted from its own creation), as a button or
// a controller would.
class Accion : public rt::Instance {
    RT_KIND(Accion, rt::Instance)
  public:
    int frame = 1;
    std::function<void(rt::Engine&)> hacer;
    void on_create() override { persistent = true; }
    void on_step() override {
        if (--frame == 0 && hacer) hacer(engine());
    }
};

// Keeps each filled rectangle of the frame with the colour and opacity it was drawn with.
class GraficaGrabadora : public rt::NullGraphics {
  public:
    struct Rectangulo {
        double x1, y1, x2, y2;
        int colour;
        double alpha;
    };
    std::vector<Rectangulo> rectangulos;
    void begin_world(const rt::View&, int) override { rectangulos.clear(); }
    void draw_rectangle(double x1, double y1, double x2, double y2, bool) override {
        rectangulos.push_back({x1, y1, x2, y2, state.colour, state.alpha});
    }
};

struct Escena {
    GraficaGrabadora grafica;
    prueba::Arnes h{servicios()};
    rt::Services servicios() {
        rt::Services s;
        s.graphics = &grafica;
        return s;
    }
    Escena() { h.arrancar("rm_inicio"); }
    rt::Engine& e() { return h.engine(); }
};

TEST(Transiciones, FundidoCambiaYTerminaEnPasosExactos) {
    struct Case {
        const char* name;
        double paso;
        int paso_del_cambio;
        rt::Fixed alfa_en_el_cambio;
        int pasos_despues;  // steps after the change until it is removed
    };
    const Case cases[] = {
        {"step 0.05", 0.05, 20, 1.05, 22},
        {"step 0.1", 0.1, 10, 1.05, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        juego::room_goto_fade(s.e(), "rm_historia", kBlanco, rt::Fixed(c.paso));
        auto* t = s.e().first<Transicion>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->alfa_rectangulo, rt::Fixed(0.05));
        EXPECT_EQ(t->color, kBlanco);
        s.h.frames(c.paso_del_cambio - 1);
        EXPECT_FALSE(s.e().room_change_pending());
        EXPECT_LE(t->alfa_rectangulo, rt::Fixed(1));
        s.h.frames(1);
        EXPECT_EQ(s.e().pending_room(), "rm_historia");
        EXPECT_EQ(t->alfa_rectangulo, c.alfa_en_el_cambio);
        s.h.frames(c.pasos_despues - 1);
        EXPECT_EQ(s.e().room_name(), "rm_historia");
        ASSERT_TRUE(s.e().exists<Transicion>()) << "the fade survives the room change";
        EXPECT_GE(t->alfa_rectangulo, rt::Fixed(0));
        s.h.frames(1);
        EXPECT_FALSE(s.e().exists<Transicion>());
    }
}

TEST(Transiciones, UnoDeCadaTipoALaVez) {
    Escena s;
    juego::room_goto_fade(s.e(), "rm_historia", kBlanco, rt::Fixed(0.1));
    juego::room_goto_fade(s.e(), "rm_creditos", kBlanco, rt::Fixed(0.1));
    juego::room_goto_transicion_flush(s.e(), "rm_menu_principal");
    juego::room_goto_transicion_flush(s.e(), "rm_creditos");
    EXPECT_EQ(s.e().count<Transicion>(), 1);
    EXPECT_EQ(s.e().count<TransicionFlush>(), 1);
    EXPECT_EQ(s.e().first<Transicion>()->_room, "rm_historia");
    EXPECT_EQ(s.e().first<TransicionFlush>()->next_room, "rm_menu_principal");
    // Each changes to its own room at its own time: the fade in step 10, the slide in step 18.
    s.h.frames(11);
    EXPECT_EQ(s.e().room_name(), "rm_historia");
    // A fade asked for while the last one still clears in the new room is dropped.
    juego::room_goto_fade(s.e(), "rm_creditos", kBlanco, rt::Fixed(0.05));
    EXPECT_EQ(s.e().first<Transicion>()->_room, "rm_historia");
    s.h.frames(8);
    EXPECT_EQ(s.e().room_name(), "rm_menu_principal");
    s.h.frames(60);
    EXPECT_EQ(s.e().room_name(), "rm_menu_principal");
    EXPECT_FALSE(s.e().exists<Transicion>());
    EXPECT_FALSE(s.e().exists<TransicionFlush>());
}

TEST(Transiciones, DeslizamientoCaeUnaPantallaHastaElCambio) {
    Escena s;
    auto& a = s.e().create<Accion>(0, 0);
    a.hacer = [](rt::Engine& e) { juego::room_goto_transicion_flush(e, "rm_nivel_1"); };
    s.h.frames(1);  // the slide starts in this frame's step
    auto* f = s.e().first<TransicionFlush>();
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->x, 540);
    EXPECT_DOUBLE_EQ(f->esquinas._height, 1920);
    EXPECT_EQ(f->rc_img, s.e().assets().sprite("spr_flush"));
    // 0.3 s at 60 frames a second is 18 steps: after them the image has fallen one whole screen,
    // and the next frame's alarms change the room before it moves again.
    s.h.frames(17);
    EXPECT_FALSE(s.e().room_change_pending());
    EXPECT_NEAR(f->y, 1920, 1e-9);
    s.h.frames(1);
    EXPECT_EQ(s.e().pending_room(), "rm_nivel_1");
    // Removed 0.6 s after its creation.
    s.h.frames(17);
    ASSERT_TRUE(s.e().exists<TransicionFlush>());
    EXPECT_EQ(s.e().room_name(), "rm_nivel_1");
    EXPECT_NEAR(f->y, 2 * 1920, 1e-9);
    s.h.frames(1);
    EXPECT_FALSE(s.e().exists<TransicionFlush>());
}

TEST(Transiciones, BarridoDeCuadrantes) {
    Escena s;
    juego::room_goto_transicion_bloques(s.e(), "rm_creditos");
    auto* b = s.e().first<TransicionBloques>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->summon_b, 15);  // 0.25 s at 60 frames a second
    EXPECT_DOUBLE_EQ(b->x, 540);
    EXPECT_DOUBLE_EQ(b->y, 960);
    s.h.frames(14);
    EXPECT_FALSE(s.e().room_change_pending());
    s.h.frames(1);
    EXPECT_EQ(s.e().pending_room(), "rm_creditos");
    s.h.frames(14);
    EXPECT_TRUE(s.e().exists<TransicionBloques>());
    s.h.frames(1);
    EXPECT_FALSE(s.e().exists<TransicionBloques>());
}

TEST(Transiciones, FundidoCubreLaPantallaConSuOpacidad) {
    Escena s;
    juego::room_goto_fade(s.e(), "rm_historia", kBlanco, rt::Fixed(0.1));
    const double esperada[] = {0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95, 1.0, 0.95};
    for (double alfa : esperada) {
        SCOPED_TRACE(alfa);
        s.h.frames(1);
        ASSERT_EQ(s.grafica.rectangulos.size(), 1u);
        const auto& r = s.grafica.rectangulos[0];
        EXPECT_EQ(r.colour, kBlanco);
        EXPECT_NEAR(r.alpha, alfa, 1e-12);  // above 1 it draws fully opaque
        EXPECT_DOUBLE_EQ(r.x2 - r.x1, 1080);
        EXPECT_DOUBLE_EQ(r.y2 - r.y1, 1920);
        EXPECT_EQ(s.e().gfx().state.alpha, 1);
    }
}

TEST(Transiciones, CuadrantesVisiblesEnSuVentana) {
    Escena s;
    juego::room_goto_transicion_bloques(s.e(), "rm_creditos");
    // T = 15 steps; each quadrant shows for t strictly inside its window.
    struct Ventana {
        int colour;
        double desde, hasta, esquina_x, esquina_y;
    };
    const Ventana ventanas[] = {
        {4210752, 11.25, 26.25, 1080, 0},  // dark grey, top-right
        {8421504, 7.5, 22.5, 0, 0},        // grey, top-left
        {12632256, 3.75, 18.75, 0, 1920},  // light grey, bottom-left
        {16777215, 0, 15, 1080, 1920},     // white, bottom-right
    };
    for (int t = 1; t <= 31; ++t) {
        SCOPED_TRACE("t = " + std::to_string(t));
        s.h.frames(1);
        std::vector<int> esperados;
        for (const auto& v : ventanas)
            if (t > v.desde && t < v.hasta) esperados.push_back(v.colour);
        std::vector<int> dibujados;
        for (const auto& r : s.grafica.rectangulos) {
            dibujados.push_back(r.colour);
            for (const auto& v : ventanas)
                if (v.colour == r.colour) {  // from the centre to its corner
                    EXPECT_DOUBLE_EQ(r.x1, std::min(540.0, v.esquina_x));
                    EXPECT_DOUBLE_EQ(r.x2, std::max(540.0, v.esquina_x));
                    EXPECT_DOUBLE_EQ(r.y1, std::min(960.0, v.esquina_y));
                    EXPECT_DOUBLE_EQ(r.y2, std::max(960.0, v.esquina_y));
                }
        }
        EXPECT_EQ(dibujados, esperados);
    }
}

// A ban or an update demand changes room plainly; a transition running then must not carry the
// player out of the dead-end room when it reaches its own change.
TEST(Transiciones, SalaSinSalidaNoSeAbandona) {
    struct Case {
        const char* name;
        std::function<void(rt::Engine&)> iniciar;
        int frame_del_cambio;  // the transition's own change: the plain one comes in that frame
        int frame_sencillo;    // frame of the plain change, counted like the transition's steps
        const char* sala;
    };
    auto fundido = [](rt::Engine& e) {
        juego::room_goto_fade(e, "rm_menu_principal", kBlanco, rt::Fixed(0.1));
    };
    auto flush = [](rt::Engine& e) { juego::room_goto_transicion_flush(e, "rm_menu_principal"); };
    auto bloques = [](rt::Engine& e) { juego::room_goto_transicion_bloques(e, "rm_menu_principal"); };
    const Case cases[] = {
        {"fade, ban some frames earlier", fundido, 10, 4, "rm_juego_bloqueado"},
        {"fade, ban in the same frame just before", fundido, 10, 10, "rm_juego_bloqueado"},
        {"fade, update demand earlier", fundido, 10, 3, "rm_actualizar_juego"},
        {"slide, ban earlier", flush, 18, 5, "rm_juego_bloqueado"},
        {"wipe, update demand earlier", bloques, 15, 2, "rm_actualizar_juego"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        // Created first, so it steps before the transition within a frame.
        auto& plano = s.e().create<Accion>(0, 0);
        plano.frame = c.frame_sencillo;
        const std::string sala = c.sala;
        plano.hacer = [sala](rt::Engine& e) { e.room_goto(sala); };
        c.iniciar(s.e());
        s.h.frames(80);
        EXPECT_EQ(s.e().room_name(), c.sala);
        EXPECT_FALSE(s.e().exists<Transicion>());
        EXPECT_FALSE(s.e().exists<TransicionFlush>());
        EXPECT_FALSE(s.e().exists<TransicionBloques>());
    }
}

}  // namespace
