// The overlay picture (1080 x 1920) scaled to fit a window of any size, centred with bars on the
// sides that are too long; and the way back from window pixels to overlay units for touches.
#pragma once

#include <algorithm>

#include "runtime/input.h"

namespace rt {

struct Letterbox {
    double scale = 1;          // window pixels per overlay unit
    double left = 0, top = 0;  // where the picture starts in the window, pixels
    double width = 0, height = 0;

    static Letterbox fit(int window_w, int window_h) {
        Letterbox l;
        l.scale = std::max(0.0, std::min(window_w / kOverlayWidth, window_h / kOverlayHeight));
        l.width = kOverlayWidth * l.scale;
        l.height = kOverlayHeight * l.scale;
        l.left = (window_w - l.width) / 2;
        l.top = (window_h - l.height) / 2;
        return l;
    }
    // A point in the bars maps outside 0..1080 x 0..1920; the input model takes it as it is, so a
    // drag that leaves the picture keeps following the finger.
    double overlay_x(double window_x) const { return scale > 0 ? (window_x - left) / scale : 0; }
    double overlay_y(double window_y) const { return scale > 0 ? (window_y - top) / scale : 0; }
};

// A portrait window size that fits a desktop of the given usable size: 90% of its height, at the
// overlay's 9:16 shape, narrowed if the desktop is not wide enough.
inline void window_size_for_desktop(int desktop_w, int desktop_h, int& w, int& h) {
    h = std::max(320, int(desktop_h * 0.9));
    w = int(h * kOverlayWidth / kOverlayHeight);
    if (w > desktop_w) {
        w = std::max(180, int(desktop_w * 0.9));
        h = int(w * kOverlayHeight / kOverlayWidth);
    }
}

}  // namespace rt
