// Instance fields that need the engine: motion, boxes, sprites.
#include "runtime/instance.h"

#include <cmath>

#include "runtime/engine.h"

namespace rt {

// Keeps an instance's velocity in two matching forms and derives its collision box and sprite
// measures from the engine's assets. Setting a component or adding motion recomputes speed and
// direction; setting speed or direction recomputes the components. At zero speed the old direction
// stays, so a stopped instance can set off again the same way.
void Instance::update_polar() {
    speed_ = std::hypot(hspeed_, vspeed_);
    if (speed_ != 0) direction_ = point_direction(0, 0, hspeed_, vspeed_);
}
void Instance::update_cartesian() {
    hspeed_ = lengthdir_x(speed_, direction_);
    vspeed_ = lengthdir_y(speed_, direction_);
    // Keep exact zeros for axis-aligned motion (cos 90 is not exactly 0 in floating point).
    if (std::abs(hspeed_) < 1e-12) hspeed_ = 0;
    if (std::abs(vspeed_) < 1e-12) vspeed_ = 0;
}
void Instance::set_hspeed(double v) { hspeed_ = v; update_polar(); }
void Instance::set_vspeed(double v) { vspeed_ = v; update_polar(); }
void Instance::set_speed(double v) { speed_ = v; update_cartesian(); }
void Instance::set_direction(double d) {
    // Wraps the angle into one turn: 450 becomes 90, and -90 stays negative after fmod, so it
    // becomes 270.
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    direction_ = d;
    update_cartesian();
}
void Instance::motion_add(double dir, double spd) {
    hspeed_ += lengthdir_x(spd, dir);
    vspeed_ += lengthdir_y(spd, dir);
    // Gravity straight down must leave a zero horizontal speed exactly zero.
    if (std::abs(hspeed_) < 1e-12) hspeed_ = 0;
    if (std::abs(vspeed_) < 1e-12) vspeed_ = 0;
    update_polar();
}

void Instance::set_depth(int d) {
    // An unchanged depth must not cost a new draw order.
    if (d == depth_) return;
    depth_ = d;
    if (engine_) engine_->draw_order_dirty_ = true;
}

Box Instance::bbox_at(double px, double py) const {
    AssetId m = mask_index != kNone ? mask_index : sprite_index;
    const SpriteInfo* s = engine_ ? engine_->assets().sprite_info_or_null(m) : nullptr;
    if (!s) return {px, py, px, py};
    // The right and bottom pixels are inclusive, hence the + 1: left 0, right 15, origin 8, scale
    // 1 and px 100 give 92 to 108, 16 wide.
    double l = px + (s->bbox_left - s->origin_x) * image_xscale;
    double r = px + (s->bbox_right + 1 - s->origin_x) * image_xscale;
    double t = py + (s->bbox_top - s->origin_y) * image_yscale;
    double b = py + (s->bbox_bottom + 1 - s->origin_y) * image_yscale;
    // A negative scale mirrors the box about the origin and reverses its edges, so they are put
    // back in order.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return {l, t, r, b};
}

// Measures the sprite even when a mask supplies the box; a mirrored one still has a positive
// width.
double Instance::sprite_width() const {
    const SpriteInfo* s = engine_ ? engine_->assets().sprite_info_or_null(sprite_index) : nullptr;
    return s ? s->width * std::abs(image_xscale) : 0;
}
double Instance::sprite_height() const {
    const SpriteInfo* s = engine_ ? engine_->assets().sprite_info_or_null(sprite_index) : nullptr;
    return s ? s->height * std::abs(image_yscale) : 0;
}
int Instance::frame_count() const {
    const SpriteInfo* s = engine_ ? engine_->assets().sprite_info_or_null(sprite_index) : nullptr;
    return s ? s->frames : 0;
}

void Instance::set_sprite(std::string_view name) { sprite_index = engine().assets().sprite(name); }

void Instance::draw_self() {
    if (sprite_index == kNone) return;
    engine().gfx().draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                               image_alpha);
}

void Instance::destroy() {
    if (engine_) engine_->destroy(*this);
}

}  // namespace rt
