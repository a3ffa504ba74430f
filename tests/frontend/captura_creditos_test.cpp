// Pictures of the credits through the real renderer, written as PNGs to look at: the art at its top
// and, after a flick, at its bottom, with the links riding on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "escena_pantallas.h"
#include "frontend/creditos.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

rt::Image guardar(rt::GlGraphics& gl, const std::string& nombre) {
    return prueba::capturar(gl, nombre + ".png");
}

// Near-white pixels (the texts) in a band of rows.
int claros(const rt::Image& img, int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = 0; x < img.width; x += 2) {
            const uint8_t* p = &img.rgba[size_t(4 * (y * img.width + x))];
            n += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    return n;
}

TEST(CapturaCreditos, ArribaYAbajo) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaPantallas s("rm_creditos", juego::colocar_fondo_creditos, &gl);
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    s.frames(2);
    const rt::Image arriba = guardar(gl, "creditos_arriba");
    EXPECT_GT(claros(arriba, 150, 450), 500) << "the paragraph";
    EXPECT_GT(claros(arriba, 880, 1180), 200) << "the testers";
    s.arnes().arrastrar(540, 1800, 540, 900, 3);
    s.frames(60);
    ASSERT_EQ(s.engine().first<juego::FondoCreditos>()->y, -192);
    const rt::Image abajo = guardar(gl, "creditos_abajo");
    EXPECT_GT(claros(abajo, 880 - 960, 1180 - 960), 200) << "the testers, moved up with the art";
}

}  // namespace
