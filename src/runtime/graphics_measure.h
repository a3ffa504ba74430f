// Draws nothing but measures text like the real renderer: what a headless run falls back to when
// no OpenGL context can be had, so game logic that lays out text behaves the same.
#pragma once

#include "runtime/graphics_null.h"
#include "runtime/text_layout.h"

namespace rt {

class MeasuringGraphics : public NullGraphics {
  public:
    void attach(const Assets* assets, std::filesystem::path asset_dir) {
        fonts_.attach(assets, std::move(asset_dir));
    }
    double string_width(std::string_view text, double sep, double wrap_width) override {
        return fonts_.string_width(state, text, sep, wrap_width);
    }
    double string_height(std::string_view text, double sep, double wrap_width) override {
        return fonts_.string_height(state, text, sep, wrap_width);
    }

  private:
    FontLibrary fonts_;
};

}  // namespace rt
