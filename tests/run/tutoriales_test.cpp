// The spotlights through the real renderer: over a white screen, every pixel outside the hole is
// dimmed exactly once (no seam between the bands, none dimmed twice) and every pixel inside is left
// as it was, on both sides of each edge of the holes of Tutorial3, Tutorial4 in rows 0 to 3 and
// Tutorial5 over the first booster.
#include "run/tutoriales.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/escena_interfaz.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"

namespace {

using juego::HuecoFoco;

// A white screen under everything, so a dimmed pixel and an untouched one tell apart.
class FondoBlanco : public rt::Instance {
    RT_KIND(FondoBlanco, rt::Instance)
  public:
    void on_draw() override {}
    void on_draw_overlay() override {
        rt::Graphics& g = engine().gfx();
        g.state.colour = 16777215;
        g.state.alpha = 1;
        g.draw_rectangle(0, 0, rt::kOverlayWidth, rt::kOverlayHeight);
    }
};

int rojo(const rt::Image& img, double x, double y) {
    return img.rgba[size_t(4 * (int(y) * img.width + int(x)))];
}

TEST(Tutoriales, EachSpotlightDimsEverythingOutsideItsHoleOnceAndNothingInside) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaInterfaz s(60, &gl);
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    rt::Engine& e = s.engine();
    // Tutorial3 stays only while a mission waits and the tutorial was never shown.
    juego::ArchivoDatosGuardados(s.arnes().juego().almacen(), e.log())
        .modificar([](juego::DatosGuardados& d) {
            d.set_MisionCumplida(d.MisionActual(1), 1);
            d.set_TutorialMisiones(0);
        });
    e.create<FondoBlanco>(0, 0, 100);

    struct Case {
        std::string name;
        std::function<rt::Instance&()> crear;
        HuecoFoco hueco;  // expected, in overlay pixels
    };
    std::vector<Case> cases;
    cases.push_back({"Tutorial3",
                     [&]() -> rt::Instance& { return e.create<juego::Tutorial3>(164, 72, -6); },
                     {630, 270, 1010, 450}});
    for (int fila = 0; fila < 4; ++fila)
        cases.push_back({"Tutorial4 row " + std::to_string(fila),
                         [&e, fila]() -> rt::Instance& {
                             auto& t = e.create<juego::Tutorial4>(160, 80 + 64.0 * fila, -6);
                             t.numMisionCumplida = fila;
                             return t;
                         },
                         {70, 360 + 320.0 * fila, 1010, 640 + 320.0 * fila}});
    cases.push_back({"Tutorial5 over the first booster",
                     [&]() -> rt::Instance& { return e.create<juego::Tutorial5>(79, 162, -6); },
                     {355, 770, 500, 910}});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Instance& t = c.crear();
        ASSERT_TRUE(t.alive());
        t.sprite_index = rt::kNone;  // the bands alone: the sprite stands in the hole
        s.frames(1);
        const rt::Image img = gl.read_overlay();
        ASSERT_EQ(img.width, 1080);
        ASSERT_EQ(img.height, 1920);
        const HuecoFoco& h = c.hueco;
        const int blanco = 255;
        const int oscuro = rojo(img, 0, 0);
        EXPECT_NEAR(oscuro, 128, 2) << "white under black at half opacity";
        const double cx = (h.izquierda + h.derecha) / 2, cy = (h.arriba + h.abajo) / 2;
        const double L = h.izquierda, T = h.arriba, R = h.derecha, B = h.abajo;
        const std::vector<std::pair<double, double>> fuera = {
            // the edges themselves and the pixels just outside them
            {L, cy},
            {R, cy},
            {cx, T},
            {cx, B},
            {L - 1, cy},
            {R + 1, cy},
            {cx, T - 1},
            {cx, B + 1},
            {L, T},
            {R, T},
            {L, B},
            {R, B},
            // where the side bands meet the bands above and below
            {L - 1, T},
            {L - 1, T + 1},
            {L - 1, B - 1},
            {L - 1, B},
            {R + 1, T},
            {R + 1, T + 1},
            {R + 1, B - 1},
            {R + 1, B},
            {0, T},
            {0, T + 1},
            {1079, B - 1},
            {1079, B},
            {1079, 1919},
        };
        const std::vector<std::pair<double, double>> dentro = {
            {L + 1, cy}, {R - 1, cy}, {cx, T + 1}, {cx, B - 1}, {L + 1, T + 1}, {R - 1, B - 1}, {cx, cy},
        };
        for (const auto& [x, y] : fuera) EXPECT_EQ(rojo(img, x, y), oscuro) << "outside at " << x << "," << y;
        for (const auto& [x, y] : dentro) EXPECT_EQ(rojo(img, x, y), blanco) << "inside at " << x << "," << y;
        t.destroy();
    }
}

// Tutorial5's hole and its hand both stand where it stands relative to the view, wherever the view is.
TEST(Tutoriales, Tutorial5FollowsTheView) {
    prueba::EscenaInterfaz s(60, nullptr, 600, 800);
    rt::Engine& e = s.engine();
    e.view().x = 100;
    e.view().y = 50;
    auto& t = e.create<juego::Tutorial5>(179, 212, -6);
    const HuecoFoco h = t.hueco();
    EXPECT_EQ(h.izquierda, 355);
    EXPECT_EQ(h.derecha, 500);
    EXPECT_EQ(h.arriba, 770);
    EXPECT_EQ(h.abajo, 910);
    s.frames(1);
    const rt::AssetId mano = s.sprite("spr_tutorial5");
    ASSERT_EQ(s.graficos().veces(mano), 1);
    for (const auto& sp : s.graficos().sprites) {
        if (sp.sprite != mano) continue;
        EXPECT_EQ(sp.x, 395);
        EXPECT_EQ(sp.y, 810);
        EXPECT_EQ(sp.xscale, 5);
    }
}

}  // namespace
