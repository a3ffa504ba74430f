// Plane geometry in room units: boxes, distances and directions (degrees, 0 = right, 90 = up the screen).
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

// An instance's collision box covers [left, right) x [top, bottom): two boxes that only share an
// edge do not overlap. A query rectangle (x1, y1)-(x2, y2) is closed and includes both corners.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool overlaps_rect(double x1, double y1, double x2, double y2) const {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        return x1 < right && x2 >= left && y1 < bottom && y2 >= top;
    }
    bool contains(double px, double py) const { return px >= left && px < right && py >= top && py < bottom; }
    // Distance from the box to a point; 0 inside.
    double distance_to(double px, double py) const {
        double dx = std::max({left - px, 0.0, px - right});
        double dy = std::max({top - py, 0.0, py - bottom});
        return std::hypot(dx, dy);
    }
};

inline double point_distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// Direction from the first point to the second, in [0, 360); y grows downwards on screen.
inline double point_direction(double x1, double y1, double x2, double y2) {
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / std::numbers::pi;
    if (d < 0) d += 360.0;
    if (d >= 360.0) d -= 360.0;
    return d;
}

inline double lengthdir_x(double len, double dir) { return len * std::cos(dir * std::numbers::pi / 180.0); }
inline double lengthdir_y(double len, double dir) { return -len * std::sin(dir * std::numbers::pi / 180.0); }

}  // namespace rt
