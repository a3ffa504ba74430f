// Colours made from hue, saturation and value, as BGR integers like every colour of the runtime.
//
// All three components are on a 0 to 255 scale. A full turn of the colour wheel is 256 hue units
// and the hue wraps modulo 256 (negative hues too), so a hue that keeps growing cycles smoothly:
// 0 and 256 are the same red, 85.33 green, 170.67 blue. Saturation and value are clamped to 0..255.
#pragma once

#include <algorithm>
#include <cmath>

namespace rt {

inline int colour_hsv(double hue, double saturation, double value) {
    double h = std::fmod(hue, 256.0);
    if (h < 0) h += 256.0;
    double s = std::clamp(saturation, 0.0, 255.0) / 255.0;
    double v = std::clamp(value, 0.0, 255.0) / 255.0;
    double sector = h * 6.0 / 256.0;  // 0 to 6, one sixth of the wheel each
    int i = int(sector) % 6;
    double f = sector - std::floor(sector);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    auto byte = [](double c) { return int(std::lround(c * 255.0)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

}  // namespace rt
