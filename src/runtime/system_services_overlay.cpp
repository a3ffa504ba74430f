// The stack of service overlays and their shared drawing helpers.
#include "runtime/system_services_overlay.h"

namespace rt {

// Routes drawing and touches for the overlays stacked over the game, and holds the helpers they
// draw with. Every overlay is drawn, but touches and controls() go only to the one top() finds:
// the last added that captures input, or none. top() is asked afresh on each call, so routing
// follows overlays as they open and close.
ScreenOverlay* OverlayStack::top() const {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->captures_input()) return *it;
    return nullptr;
}

bool OverlayStack::captures_input() const {
    return top() != nullptr;
}

void OverlayStack::draw(Graphics& g) {
    for (ScreenOverlay* o : overlays_) o->draw(g);
}

void OverlayStack::touch_down(double x, double y) {
    if (ScreenOverlay* o = top()) o->touch_down(x, y);
}

void OverlayStack::touch_up(double x, double y) {
    if (ScreenOverlay* o = top()) o->touch_up(x, y);
}

std::vector<overlay_ui::Rect> OverlayStack::controls() const {
    ScreenOverlay* o = top();
    return o ? o->controls() : std::vector<overlay_ui::Rect>{};
}

void OverlayStack::set_font(AssetId font) {
    // Reaches only the overlays already added; one added later keeps its own font.
    for (ScreenOverlay* o : overlays_) o->set_font(font);
}

void OverlayStack::apply_input() {
    input_.begin_frame(View{}, 60);
    // Down is sent before up, so a tap that begins and ends in one frame arrives in order.
    if (input_.began()) touch_down(input_.gui_x(), input_.gui_y());
    if (input_.ended()) touch_up(input_.gui_x(), input_.gui_y());
}

namespace overlay_ui {

void fill(Graphics& g, const Rect& r, int colour, double alpha) {
    // The whole draw state is put back afterwards, so the caller's colour and alpha survive.
    DrawState saved = g.state;
    g.state.colour = colour;
    g.state.alpha = alpha;
    g.draw_rectangle(r.x1, r.y1, r.x2, r.y2, false);
    g.state = saved;
}

void text(Graphics& g, AssetId font, double x, double y, std::string_view s, int colour, double scale,
          double wrap_width) {
    DrawState saved = g.state;
    g.state.font = font;
    g.state.font_is_sprite = false;
    g.state.colour = colour;
    g.state.alpha = 1;
    g.state.halign = HAlign::Center;
    g.state.valign = VAlign::Middle;
    // wrap_width is meant at final size, so it is divided by the scale: 900 at scale 1.1 becomes
    // about 818. Any negative width passes as -1.
    g.draw_text(x, y, s, scale, scale, 0, -1, wrap_width < 0 ? -1 : wrap_width / scale);
    g.state = saved;
}

void button(Graphics& g, AssetId font, const Rect& r, std::string_view label, int back, int fore) {
    fill(g, r, back);
    // Label centred, with 10 units spare each side: a box from 880 to 1040 centres at 960 and
    // wraps at 140.
    text(g, font, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, label, fore, 1.5, r.x2 - r.x1 - 20);
}

}  // namespace overlay_ui

}  // namespace rt
