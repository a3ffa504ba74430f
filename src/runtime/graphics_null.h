// A renderer that draws nothing: for runtime tests and tools that need no pixels. Text measures
// zero. The game's headless runs use the real renderer on an offscreen context instead.
#pragma once

#include "runtime/graphics.h"

namespace rt {

class NullGraphics : public Graphics {
public:
    void draw_sprite(AssetId, double, double, double, double, double, double, int, double) override { ++draws; }
    void draw_sprite_part(AssetId, double, double, double, double, double, double, double, double, double, int,
                          double, double) override { ++draws; }
    void draw_rectangle(double, double, double, double, bool) override { ++draws; }
    void draw_rectangle_colour(double, double, double, double, int, int, int, int, bool) override { ++draws; }
    void draw_circle(double, double, double, bool) override { ++draws; }
    void draw_bar(double, double, double, double, double, int, int, bool) override { ++draws; }
    void draw_text(double, double, std::string_view, double, double, double, double, double) override { ++draws; }
    void draw_text_colour(double, double, std::string_view, double, double, double, double, double,
                          std::array<int, 4>, double) override { ++draws; }
    double string_width(std::string_view, double, double) override { return 0; }
    double string_height(std::string_view, double, double) override { return 0; }
    void shader_set(AssetId) override {}
    void shader_reset() override {}
    void shader_uniform(std::string_view, std::span<const float>) override {}
    void shader_sampler(std::string_view, AssetId, int) override {}
    void draw_world_image(double, double, double, double) override { ++draws; }
    std::array<float, 4> sprite_uvs(AssetId, int) override { return {0, 0, 1, 1}; }

    long draws = 0;  // how many primitives were asked for
};

}  // namespace rt
