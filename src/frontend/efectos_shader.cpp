// The six screen passes: values, uniforms and the world image drawn through each shader.
#include "frontend/efectos_shader.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "core/juego.h"
#include "runtime/engine.h"

namespace juego {

namespace {
// Draws the frame's world image again through a shader, one pass for each effect instance. Every
// on_draw_overlay_begin works out its values first and then calls pintar_pase, which runs the
// uniform-setting lambda between setting and resetting the shader. Effects that change over time
// advance in the draw itself, except the one that reads the clock, so their speed follows the
// number of draws and not the steps.
void uniforme(rt::Graphics& g, std::string_view nombre, std::initializer_list<float> valores) {
    g.shader_uniform(nombre, std::span<const float>(valores.begin(), valores.size()));
}

// Sets the shader, lets `uniformes` set its values, paints the world image over the screen and resets.
template <class F>
void pintar_pase(rt::Instance& self, std::string_view shader, F&& uniformes) {
    rt::Graphics& g = self.engine().gfx();
    // The shader must be current before the lambda runs, since uniforms go to the shader in use.
    // The reset at the end keeps later overlay drawing unfiltered.
    g.shader_set(self.engine().assets().shader(shader));
    uniformes(g);
    g.draw_world_image(0, 0, 1, 1);
    g.shader_reset();
}
}  // namespace

void ShaderGlitch::on_create() {
    alarm[0] = 60;
}

void ShaderGlitch::on_alarm(int i) {
    if (i == 0) destroy();
}

void ShaderGlitch::on_draw_overlay_begin() {
    // Picked once per draw, so the offset jumps from frame to frame within 0.005 either way.
    float movimiento = float(engine().random().random_range(-0.005, 0.005));
    pintar_pase(*this, "shd_glitch", [&](rt::Graphics& g) {
        uniforme(g, "u_vRatio", {1.0f});
        uniforme(g, "u_threshold", {0.01f});
        uniforme(g, "u_movimiento", {movimiento});
    });
}

void ShaderContornoColor::on_create() {
    R = G = B = 255;
    Limite_R = Limite_G = Limite_B = 255;
    // Only green and blue get a lower limit, so red stays at 255 and the colour drifts towards
    // 255, 150, 150. At 1 per draw that takes 105 draws.
    if (global(*this).ModoDeJuegoInfinito) Limite_G = Limite_B = 150;
    Circulo = 0;
    Limite_Circulo = 0.4;
}

void ShaderContornoColor::on_draw_overlay_begin() {
    if (R > Limite_R) R -= 1;
    if (G > Limite_G) G -= 1;
    if (B > Limite_B) B -= 1;
    // Grows by 0.01 per draw, so it reaches the 0.4 limit after about 40 draws and then holds.
    if (Circulo < Limite_Circulo) Circulo += rt::Fixed(0.01);
    pintar_pase(*this, "shd_contorno_color", [&](rt::Graphics& g) {
        uniforme(g, "u_settings", {1.0f, float(Circulo.value()), 1.0f, 0.0f});
        uniforme(g, "u_vignette_colour", {float(R), float(G), float(B)});
    });
}

void ShaderDistorcionColores::on_draw_overlay_begin() {
    pintar_pase(*this, "shd_distorcion_colores", [](rt::Graphics& g) {
        uniforme(g, "maxBlurStrength", {45.0f});
        uniforme(g, "resolution", {1024.0f});
        uniforme(g, "radius", {0.5f});
        uniforme(g, "dir", {0.15f});
    });
}

void ShaderDistorcion::on_draw_overlay_begin() {
    rt::AssetId textura = engine().assets().sprite("spr_efecto_distorsion");
    pintar_pase(*this, "shd_distorcion", [&](rt::Graphics& g) {
        uniforme(g, "u_vRatio", {1.0f});
        g.shader_sampler("sampler0", textura, 0);
    });
}

void ShaderGausiano::on_draw_overlay_begin() {
    double t = double(engine().clock().millis_since_start());
    // The sine repeats every 2π / 0.0025, about 2513 ms, and the threshold swings between -0.005
    // and 0.005. Using the clock keeps that pace at any frame rate.
    float umbral = float(0.005 * std::sin(0.0025 * t));
    pintar_pase(*this, "shd_gausiano", [&](rt::Graphics& g) {
        uniforme(g, "u_vRatio", {1.0f});
        uniforme(g, "u_threshold", {umbral});
    });
}

void ShaderPixelArt::on_create() {
    var_time_var = 0;
    // Read once here, so a later change of the view's size does not reach the shader.
    var_resolution_x = engine().view().width;
    var_resolution_y = engine().view().height;
    var_pixel_amount = 400;
}

void ShaderPixelArt::on_draw_overlay_begin() {
    // Adds 0.04 per draw, so 25 draws advance the shader's time by 1.
    var_time_var += rt::Fixed(0.04);
    pintar_pase(*this, "shd_pixel_art", [&](rt::Graphics& g) {
        uniforme(g, "time", {float(var_time_var.value())});
        uniforme(g, "resolution", {float(var_resolution_x), float(var_resolution_y)});
        uniforme(g, "pixel_amount", {float(var_pixel_amount)});
    });
}

}  // namespace juego
