// A picture of a small level scene through the real renderer, written as a PNG to look at:
// the player on a platform, coins, spikes, a jump block and a missile with its warning sign.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/efectos_shader.h"
#include "run/escena.h"
#include "run/spawners.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

using namespace juego;

TEST(CapturaEscena, UnaEscenaPequenaDelNivel) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::Escena e(
        [](rt::Instance& s) {
            crear_bloque(s, 16, 250, 4);
            for (int i = 0; i < 4; ++i) crear_moneda(s, 88 + 16 * i, 200);
            crear_picos(s, 120, 304);
            crear_picos(s, 136, 304);
            crear_cactus(s, 180, 288);
            crear_bloque_salto(s, 160, 250);
            crear_diamante(s, 168, 220);
            crear_misil(s, 300, 150);
        },
        5, &gl);
    gl.attach(&e.engine().assets(), prueba::carpeta_recursos());
    e.estado().velocidad = 0;
    e.estado().vidas = 3;
    Personaje& p = e.personaje();
    p.y = 250;
    e.engine().create<Bala>(60, 226, -1);
    e.frames(12);
    rt::Image img = gl.read_overlay();
    ASSERT_EQ(img.width, 1080);
    ASSERT_EQ(img.height, 1920);
    prueba::guardar_captura(img, "escena_nivel.png");

    // Something besides the sky was drawn where the platform stands (overlay = room x 5).
    auto pixel = [&](int x, int y) { return &img.rgba[size_t(4 * (y * img.width + x))]; };
    const uint8_t* cielo = pixel(1000, 100);
    const uint8_t* plataforma = pixel(5 * 24, 5 * 254);
    EXPECT_NE(std::vector<uint8_t>(cielo, cielo + 3), std::vector<uint8_t>(plataforma, plataforma + 3));
}

// The shader programs the passes and the invincible player draw through build, and each uniform
// the game sets is one the program uses.
TEST(CapturaEscena, LosShadersDelJuegoCompilanYUsanSusUniformes) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::Escena e({}, 5, &gl);
    gl.attach(&e.engine().assets(), prueba::carpeta_recursos());
    e.estado().invencibilidad = true;
    e.engine().create<ShaderGlitch>(0, 0, 0);
    e.frames(2);
    rt::Image img = gl.read_overlay();
    prueba::guardar_captura(img, "glitch_invencible.png");
    struct Caso {
        const char* shader;
        std::vector<const char*> uniformes;
    };
    const Caso casos[] = {
        {"shd_glitch", {"u_vRatio", "u_threshold", "u_movimiento"}},
        {"shd_invensibilidad",
         {"u_uv", "u_time", "u_speed", "u_section", "u_saturation", "u_brightness", "u_mix"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.shader);
        rt::AssetId id = e.engine().assets().shader(c.shader);
        EXPECT_EQ(gl.shader_error(id), "");
        for (const char* u : c.uniformes) EXPECT_TRUE(gl.shader_has_uniform(id, u)) << u;
    }
}
