// The screen shader passes: when they paint, through which shader, with which uniforms.
#include "frontend/efectos_shader.h"

#include <gtest/gtest.h>

#include "run/escena.h"

using namespace juego;
using prueba::Escena;
using prueba::Grabadora;

namespace {
// A uniform the pass did not set comes back as an empty vector, so comparing it with the expected
// values or checking its size fails cleanly instead of following a null pointer.
std::vector<float> valores(const Grabadora& g, const Grabadora::Pase& p, const char* nombre) {
    auto* u = g.uniforme(p, nombre);
    return u ? u->valores : std::vector<float>{};
}
}  // namespace

TEST(ShaderGlitch, UnaVidaPerdidaDaSesentaCuadrosSeguidosDeGlitch) {
    // Spikes touching the player: the hit creates the glitch during frame 1's collisions.
    Escena e([](rt::Instance& s) { s.engine().create<Picos>(34, 300, 0); });
    auto& g = e.graficos();
    rt::AssetId shd = e.engine().assets().shader("shd_glitch");
    ASSERT_NE(shd, rt::kNone);
    std::vector<int> cuadros;
    // A set keeps one copy of each value, so its size at the end is the number of different shifts
    // seen.
    std::set<float> desplazamientos;
    // Runs twenty frames past the expected end, so that a pass painted after frame 60 would be
    // caught.
    for (int f = 1; f <= 80; ++f) {
        e.frames(1);
        // The list holds the passes of the latest frame only, which is why each one can be tagged
        // with f.
        for (auto& p : g.pases) {
            ASSERT_EQ(p.shader, shd);
            cuadros.push_back(f);
            EXPECT_EQ(valores(g, p, "u_vRatio"), std::vector<float>{1});
            EXPECT_EQ(valores(g, p, "u_threshold"), std::vector<float>{0.01f});
            auto m = valores(g, p, "u_movimiento");
            ASSERT_EQ(m.size(), 1u);
            EXPECT_GE(m[0], -0.005f);
            EXPECT_LE(m[0], 0.005f);
            desplazamientos.insert(m[0]);
        }
    }
    // With one pass a frame, sixty entries running from 1 to 60 leave no gap between them.
    ASSERT_EQ(cuadros.size(), 60u);
    EXPECT_EQ(cuadros.front(), 1);
    EXPECT_EQ(cuadros.back(), 60);
    EXPECT_FALSE(e.engine().exists<ShaderGlitch>());
    // The shifts are random, so a few repeats among the sixty are tolerated.
    EXPECT_GT(desplazamientos.size(), 50u);  // a new shift every frame
}

TEST(ShadersDormidos, CadaPaseFijaSusUniformes) {
    Escena e;
    e.engine().create<ShaderContornoColor>(0, 0, 0);
    e.frames(1);
    auto& g = e.graficos();
    ASSERT_EQ(g.pases.size(), 1u);
    EXPECT_EQ(valores(g, g.pases[0], "u_settings"), (std::vector<float>{1, 0.01f, 1, 0}));
    EXPECT_EQ(valores(g, g.pases[0], "u_vignette_colour"), (std::vector<float>{255, 255, 255}));
    // This makes 39 frames in all. The second setting grows by 0.01 a frame, so it stands at 0.39
    // here, and the comparison is exact, with no tolerance for drift.
    e.frames(38);
    EXPECT_EQ(valores(g, g.pases[0], "u_settings")[1], 0.39f);
    e.frames(1);
    EXPECT_EQ(valores(g, g.pases[0], "u_settings")[1], 0.4f);  // the 40th frame reaches the limit
    // Five frames beyond the limit show that the value stays at 0.4 instead of growing on or
    // starting again.
    e.frames(5);
    EXPECT_EQ(valores(g, g.pases[0], "u_settings")[1], 0.4f);
}

TEST(ShadersDormidos, ContornoRojizoEnModoInfinito) {
    Escena e;
    e.estado().ModoDeJuegoInfinito = true;
    auto& s = e.engine().create<ShaderContornoColor>(0, 0, 0);
    e.estado().ModoDeJuegoInfinito = false;  // read once, at creation
    // 255 - 150 = 105, so green and blue, falling by one a frame from white, arrive at 150 in this
    // frame while red stays at 255.
    e.frames(105);
    EXPECT_EQ(valores(e.graficos(), e.graficos().pases[0], "u_vignette_colour"),
              (std::vector<float>{255, 150, 150}));
    // Three more frames would take green to 147 if the fall did not stop at 150.
    e.frames(3);
    EXPECT_EQ(s.G, 150);
}

TEST(ShadersDormidos, LosOtrosPasesYSusValores) {
    struct Caso {
        const char* nombre;
        std::function<void(rt::Engine&)> crear;
        const char* shader;
        // Only the uniforms listed are compared. The u_threshold of the gausiano pass is left out
        // because it depends on the clock; the next test covers it.
        std::vector<std::pair<const char*, std::vector<float>>> uniformes;
        const char* sampler;
    };
    const Caso casos[] = {
        {"distorsion de colores",
         [](rt::Engine& en) { en.create<ShaderDistorcionColores>(0, 0, 0); },
         "shd_distorcion_colores",
         {{"maxBlurStrength", {45}}, {"resolution", {1024}}, {"radius", {0.5f}}, {"dir", {0.15f}}},
         ""},
        {"distorsion",
         [](rt::Engine& en) { en.create<ShaderDistorcion>(0, 0, 0); },
         "shd_distorcion",
         {{"u_vRatio", {1}}},
         "sampler0"},
        {"pixel art",
         [](rt::Engine& en) { en.create<ShaderPixelArt>(0, 0, 0); },
         "shd_pixel_art",
         {{"time", {0.04f}}, {"resolution", {216, 384}}, {"pixel_amount", {400}}},
         ""},
        {"gausiano",
         [](rt::Engine& en) { en.create<ShaderGausiano>(0, 0, 0); },
         "shd_gausiano",
         {{"u_vRatio", {1}}},
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new scene for each case keeps the passes apart, so the single pass found belongs to
        // the shader just created.
        Escena e;
        c.crear(e.engine());
        // Exactly one frame, because the pixel art's time is expected to be 0.04 after its first.
        e.frames(1);
        auto& g = e.graficos();
        ASSERT_EQ(g.pases.size(), 1u);
        EXPECT_EQ(g.pases[0].shader, e.engine().assets().shader(c.shader));
        for (auto& [n, v] : c.uniformes) EXPECT_EQ(valores(g, g.pases[0], n), v) << n;
        EXPECT_EQ(g.pases[0].sampler, c.sampler);
    }
}

TEST(ShadersDormidos, ElGausianoOscilaConElReloj) {
    Escena e;
    e.engine().create<ShaderGausiano>(0, 0, 0);
    struct Caso {
        int64_t ms;
        float umbral;
    };
    // 0.005 x sin(0.0025 t): a quarter period is 628.3 ms.
    const Caso casos[] = {{0, 0}, {628, 0.005f}, {1257, 0}, {1885, -0.005f}};
    int64_t ahora = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ms);
        // The cases give absolute times but the clock takes a difference, so it advances by 0,
        // 628, 629 and 628 ms.
        e.reloj().advance_millis(c.ms - ahora);
        ahora = c.ms;
        e.frames(1);
        auto u = valores(e.graficos(), e.graficos().pases[0], "u_threshold");
        ASSERT_EQ(u.size(), 1u);
        // The tolerance covers the rounding of the times to whole milliseconds: at 1257 ms the
        // sine is about -0.0009, which gives -0.0000045 instead of 0.
        EXPECT_NEAR(u[0], c.umbral, 1e-5);
    }
}
