// A renderer that keeps what one frame asked for and draws nothing: for tests that check what the
// game draws, where, and with which colours, scales, angles and fonts.
//
// RULES:
//   - begin_world() starts a new frame: everything recorded before it is dropped, so after a frame
//     the lists hold that frame's draws, world and overlay, in the order they were asked for;
//   - each entry notes the layer it was drawn on (world until begin_overlay(), then overlay);
//   - texts are recorded as asked for (one entry a call, not a glyph), with the draw state at the
//     call; draw_text records the state's colour in all four corners and the state's alpha;
//   - sprites, texts, plain rectangles and circles are recorded; the other primitives are only
//     counted in `draws`, like every call;
//   - text measures like the real renderer (see graphics_measure.h) once attach() is called.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/graphics_measure.h"

namespace rt {

class RecordingGraphics : public MeasuringGraphics {
  public:
    enum class Layer { World, Overlay };
    struct Sprite {
        Layer layer;
        AssetId sprite;
        double frame, x, y, xscale, yscale, angle;
        int blend;
        double alpha;
    };
    struct Text {
        Layer layer;
        double x, y;
        std::string text;
        double xscale, yscale, angle, sep, wrap_width;
        std::array<int, 4> corners;  // top-left, top-right, bottom-right, bottom-left
        double alpha;
        DrawState state;
    };
    struct Shape {
        enum Kind { Rectangle, Circle } kind;
        Layer layer;
        double x1, y1, x2, y2;  // a circle: centre in x1, y1 and radius in x2
        int colour;
        bool outline;
    };

    std::vector<Sprite> sprites;
    std::vector<Text> texts;
    std::vector<Shape> shapes;

    // The recorded texts of one layer, in drawing order.
    std::vector<const Text*> texts_on(Layer l) const {
        std::vector<const Text*> out;
        for (const Text& t : texts)
            if (t.layer == l) out.push_back(&t);
        return out;
    }
    std::vector<const Sprite*> sprites_on(Layer l) const {
        std::vector<const Sprite*> out;
        for (const Sprite& s : sprites)
            if (s.layer == l) out.push_back(&s);
        return out;
    }

    void begin_world(const View&, int) override {
        sprites.clear();
        texts.clear();
        shapes.clear();
        layer_ = Layer::World;
    }
    void begin_overlay() override { layer_ = Layer::Overlay; }

    void draw_sprite(AssetId s, double frame, double x, double y, double xs, double ys, double angle,
                     int blend, double alpha) override {
        NullGraphics::draw_sprite(s, frame, x, y, xs, ys, angle, blend, alpha);
        sprites.push_back({layer_, s, frame, x, y, xs, ys, angle, blend, alpha});
    }
    void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) override {
        NullGraphics::draw_rectangle(x1, y1, x2, y2, outline);
        shapes.push_back({Shape::Rectangle, layer_, x1, y1, x2, y2, state.colour, outline});
    }
    void draw_circle(double x, double y, double r, bool outline) override {
        NullGraphics::draw_circle(x, y, r, outline);
        shapes.push_back({Shape::Circle, layer_, x, y, r, 0, state.colour, outline});
    }
    void draw_text(double x, double y, std::string_view text, double xs, double ys, double angle, double sep,
                   double wrap) override {
        NullGraphics::draw_text(x, y, text, xs, ys, angle, sep, wrap);
        int c = state.colour;
        texts.push_back(
            {layer_, x, y, std::string(text), xs, ys, angle, sep, wrap, {c, c, c, c}, state.alpha, state});
    }
    void draw_text_colour(double x, double y, std::string_view text, double xs, double ys, double angle,
                          double sep, double wrap, std::array<int, 4> corners, double alpha) override {
        NullGraphics::draw_text_colour(x, y, text, xs, ys, angle, sep, wrap, corners, alpha);
        texts.push_back({layer_, x, y, std::string(text), xs, ys, angle, sep, wrap, corners, alpha, state});
    }

  private:
    Layer layer_ = Layer::World;
};

}  // namespace rt
