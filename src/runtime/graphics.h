// Drawing: the interface that draw handlers use, and the draw state that carries between calls.
//
// The engine opens the world layer (room units, the view's rectangle) before the draw events and
// the overlay layer (1080 x 1920 units) before the overlay passes. Colours are BGR integers
// (16777215 white). The real renderer and the headless one implement this same interface.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "runtime/assets.h"
#include "runtime/input.h"

namespace rt {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct DrawState {
    int colour = 16777215;
    double alpha = 1;
    AssetId font = kNone;  // a font or a sprite font id, see font_is_sprite
    bool font_is_sprite = false;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
};

struct BackgroundLayer;

class Graphics {
  public:
    virtual ~Graphics() = default;

    DrawState state;

    // ---- frame structure, called by the engine ----
    // Opens the world layer, cleared to the room's background colour (BGR).
    virtual void begin_world(const View& /*view*/, int /*clear_colour*/ = 0) {}
    virtual void draw_background(const BackgroundLayer& /*layer*/, const View& /*view*/) {}
    virtual void end_world() {}
    virtual void begin_overlay() {}
    virtual void end_frame() {}

    // ---- primitives, in the units of the open layer ----
    virtual void draw_sprite(AssetId sprite, double frame, double x, double y, double xscale = 1,
                             double yscale = 1, double angle = 0, int blend = 16777215, double alpha = 1) = 0;
    // A rectangle (left, top, width, height) of a frame, drawn with its top-left corner at (x, y),
    // scaled and turned (degrees, counterclockwise) about that corner.
    virtual void draw_sprite_part(AssetId sprite, double frame, double left, double top, double width,
                                  double height, double x, double y, double xscale = 1, double yscale = 1,
                                  int blend = 16777215, double alpha = 1, double angle = 0) = 0;
    // Filled rectangles include both corners: (0,0)-(9,9) covers 10 x 10 units.
    virtual void draw_rectangle(double x1, double y1, double x2, double y2, bool outline = false) = 0;
    virtual void draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3,
                                       int c4, bool outline = false) = 0;
    virtual void draw_circle(double x, double y, double radius, bool outline = false) = 0;
    // A bar filled to amount (0 to 100) from the left, over an optional back colour.
    virtual void draw_bar(double x1, double y1, double x2, double y2, double amount, int back_colour,
                          int fill_colour, bool show_back) = 0;
    // Text with the current font and alignment; sep and wrap_width are in font units before scaling
    // (-1: the font's own line height / no wrapping). Corner colours: top-left, top-right,
    // bottom-right, bottom-left.
    virtual void draw_text(double x, double y, std::string_view text, double xscale = 1, double yscale = 1,
                           double angle = 0, double sep = -1, double wrap_width = -1) = 0;
    virtual void draw_text_colour(double x, double y, std::string_view text, double xscale, double yscale,
                                  double angle, double sep, double wrap_width,
                                  std::array<int, 4> corner_colours, double alpha) = 0;
    virtual double string_width(std::string_view text, double sep = -1, double wrap_width = -1) = 0;
    virtual double string_height(std::string_view text, double sep = -1, double wrap_width = -1) = 0;

    // ---- shaders ----
    virtual void shader_set(AssetId shader) = 0;
    virtual void shader_reset() = 0;
    virtual void shader_uniform(std::string_view name, std::span<const float> values) = 0;
    // Binds a sprite frame to the current shader's sampler of this name. The frame may share its
    // texture with others; the renderer says how a shader learns the frame's bounds.
    virtual void shader_sampler(std::string_view name, AssetId sprite, int frame) = 0;
    // The frame's finished world image, drawn on the overlay (the overlay-begin shader passes).
    virtual void draw_world_image(double x, double y, double xscale, double yscale) = 0;
    // Left, top, right, bottom texture coordinates of a sprite frame in its atlas.
    virtual std::array<float, 4> sprite_uvs(AssetId sprite, int frame) = 0;
};

}  // namespace rt
