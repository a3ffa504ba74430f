// What the desktop services draw over the game: adverts playing, the text-input dialog, message
// boxes, the web-view panel and toasts. The runner draws them after the game's frame, on the overlay
// layer (1080 x 1920 units), and sends them the touches while one of them covers the screen, so the
// game gets no touch while an advert or a dialog is up.
//
// The runner's part, each frame:
//   rt::Input& in = overlays.captures_input() ? overlays.input() : engine.input();
//   window / script touches -> in;  overlays.apply_input();  then the game's frame;
//   overlays.draw(gfx);  after the game's frame, on the overlay layer, before the picture is shown
#pragma once

#include <string_view>
#include <vector>

#include "runtime/assets.h"
#include "runtime/graphics.h"
#include "runtime/input.h"

namespace rt {

namespace overlay_ui {
struct Rect {
    double x1, y1, x2, y2;
    bool contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
}  // namespace overlay_ui

class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;
    // True while it covers the screen and takes every touch.
    virtual bool captures_input() const = 0;
    // Draws whatever it has on screen (a toast or a banner draws without capturing input).
    virtual void draw(Graphics& g) = 0;
    // Overlay units. Only called while captures_input() is true.
    virtual void touch_down(double /*x*/, double /*y*/) {}
    virtual void touch_up(double x, double y) = 0;
    // Where the controls a player can press are while it captures input (overlay units), for test
    // tools that press them.
    virtual std::vector<overlay_ui::Rect> controls() const { return {}; }

    // The font its texts are drawn with (a TTF font of the asset catalogue); kNone: the renderer's.
    void set_font(AssetId font) { font_ = font; }

  protected:
    AssetId font_ = kNone;
};

// The overlays of the desktop services, drawn in the order added (the last one on top); touches go
// to the topmost one that captures input.
class OverlayStack {
  public:
    void add(ScreenOverlay* o) {
        if (o) overlays_.push_back(o);
    }
    bool captures_input() const;
    void draw(Graphics& g);
    void touch_down(double x, double y);
    void touch_up(double x, double y);
    void set_font(AssetId font);
    // The controls of the overlay that takes the touches (none while none does).
    std::vector<overlay_ui::Rect> controls() const;

    // Raw touches for the overlays (overlay units), from a window or a script, while they capture
    // input; apply_input() turns them into touch_down / touch_up once a frame.
    Input& input() { return input_; }
    void apply_input();

  private:
    ScreenOverlay* top() const;
    std::vector<ScreenOverlay*> overlays_;
    Input input_;
};

// Shared drawing of the overlays' panels and buttons (overlay units, BGR colours).
namespace overlay_ui {

void fill(Graphics& g, const Rect& r, int colour, double alpha = 1);
// Centred text, wrapped at wrap_width overlay units (-1: no wrapping).
void text(Graphics& g, AssetId font, double x, double y, std::string_view s, int colour, double scale = 1,
          double wrap_width = -1);
void button(Graphics& g, AssetId font, const Rect& r, std::string_view label, int back, int fore);

}  // namespace overlay_ui

}  // namespace rt
