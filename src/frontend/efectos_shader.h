// Full-screen shader passes: each paints a filtered copy of the frame's world image in the
// overlay-begin pass, under everything the overlay draws afterwards.
#pragma once

#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

// The glitch of a life lost: paints in the 60 frames from its creation, then goes.
class ShaderGlitch : public rt::Instance {
    RT_KIND(ShaderGlitch, rt::Instance)
  public:
    void on_create() override;
    void on_alarm(int i) override;
    void on_draw() override {}
    void on_draw_overlay_begin() override;
};

// Vignette that eases in; reddish when created in the endless mode.
class ShaderContornoColor : public rt::Instance {
    RT_KIND(ShaderContornoColor, rt::Instance)
  public:
    int R = 255, G = 255, B = 255;
    int Limite_R = 255, Limite_G = 255, Limite_B = 255;
    rt::Fixed Circulo = 0;
    rt::Fixed Limite_Circulo = 0.4;

    void on_create() override;
    void on_draw() override {}
    void on_draw_overlay_begin() override;
};

class ShaderDistorcionColores : public rt::Instance {
    RT_KIND(ShaderDistorcionColores, rt::Instance)
  public:
    void on_draw() override {}
    void on_draw_overlay_begin() override;
};

// Distortion read from the frame of spr_efecto_distorsion.
class ShaderDistorcion : public rt::Instance {
    RT_KIND(ShaderDistorcion, rt::Instance)
  public:
    void on_draw() override {}
    void on_draw_overlay_begin() override;
};

// Threshold swinging with the game's clock in milliseconds.
class ShaderGausiano : public rt::Instance {
    RT_KIND(ShaderGausiano, rt::Instance)
  public:
    void on_draw() override {}
    void on_draw_overlay_begin() override;
};

// Pixelation at the view size found at creation.
class ShaderPixelArt : public rt::Instance {
    RT_KIND(ShaderPixelArt, rt::Instance)
  public:
    rt::Fixed var_time_var = 0;
    double var_resolution_x = 216, var_resolution_y = 384;
    double var_pixel_amount = 400;

    void on_create() override;
    void on_draw() override {}
    void on_draw_overlay_begin() override;
};

}  // namespace juego
