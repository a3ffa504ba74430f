// The instance base: built-in fields and the events every object kind can handle.
//
// An object kind is a class derived from Instance (or from its parent kind) with RT_KIND. Events
// are virtual methods with empty defaults. A child's handler replaces its parent's and may call
// it where it chooses (`Base::on_step()`), before or after its own statements.
//
// Constructors set field defaults only; the engine is reachable from on_create() on. Instances are
// owned by the Engine: create them with Engine::create and remove them with destroy(); keep
// handles (ids), never raw pointers, across frames.
//
// Events, in the order the frame loop delivers them (see engine.h for the whole frame):
//   on_create          inside Engine::create, before it returns
//   on_room_end        a room change is about to leave the room (persistent ones too), before
//                      the room's instances are removed: the last event of one that is not
//                      persistent, which gets no Destroy event
//   on_room_start      after a room's placed instances are created (persistent ones too)
//   on_alarm(i)        alarm i ran down to 0 (alarms 0 to 11, -1 = off)
//   on_async(e)        a platform service reported a result (HTTP, dialog, advert, push, web view)
//   on_tap(g) ...      touch gestures on this instance's box, then the global ones, then the back key
//   on_step            once a frame
//   (built-in motion: friction, gravity, position)
//   on_outside_room    the box has just left the room entirely
//   on_collision(o)    overlapping an instance of a kind named with RT_COLLIDES_WITH
//   on_end_step        once a frame, after motion and collisions
//   on_animation_end   the frame index wrapped past the last frame
//   on_draw            world layer, in depth order; the default draws the sprite (draw_self)
//   on_draw_overlay_begin / on_draw_overlay / on_draw_overlay_end   overlay layer passes
//   on_destroy         inside destroy(), at once
//   on_user_event(n)   when code calls user_event(n)
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "runtime/assets.h"
#include "runtime/async.h"
#include "runtime/geometry.h"
#include "runtime/kind.h"

namespace rt {

class Engine;
struct Gesture;

using InstanceId = uint64_t;
inline constexpr InstanceId kNoInstance = 0;
inline constexpr int kAlarmCount = 12;

class Instance {
    // What every pass of the frame reads comes first, so a pass over thousands of instances
    // touches one cache line of each.
    uint64_t active_since_ = 0;  // dispatch serial at creation or activation
    int depth_ = 0;
    bool destroyed_ = false;
    bool active_ = true;
    bool was_outside_ = false;

public:
    bool visible = true;
    double x = 0, y = 0;

private:
    double hspeed_ = 0, vspeed_ = 0;

public:
    virtual ~Instance() = default;
    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    static const Kind& static_kind() { return Kind::root(); }
    virtual const Kind& kind() const { return static_kind(); }
    template <class T>
    bool is() const { return kind().is_a(T::static_kind()); }

    // The sprite the runtime gives a new instance before on_create (nullptr = none).
    virtual const char* default_sprite() const { return nullptr; }
    virtual std::span<const Kind* const> collision_kinds() const { return {}; }

    // ---- events ----
    virtual void on_create() {}
    virtual void on_room_end() {}
    virtual void on_room_start() {}
    virtual void on_alarm(int /*index*/) {}
    virtual void on_async(const AsyncEvent& /*e*/) {}
    virtual void on_tap(const Gesture& /*g*/) {}
    virtual void on_global_tap(const Gesture& /*g*/) {}
    virtual void on_drag_start(const Gesture& /*g*/) {}
    virtual void on_global_drag_start(const Gesture& /*g*/) {}
    virtual void on_dragging(const Gesture& /*g*/) {}
    virtual void on_global_dragging(const Gesture& /*g*/) {}
    virtual void on_drag_end(const Gesture& /*g*/) {}
    virtual void on_global_drag_end(const Gesture& /*g*/) {}
    virtual void on_flick(const Gesture& /*g*/) {}
    virtual void on_global_flick(const Gesture& /*g*/) {}
    virtual void on_back_key() {}
    virtual void on_step() {}
    virtual void on_outside_room() {}
    virtual void on_collision(Instance& /*other*/) {}
    virtual void on_end_step() {}
    virtual void on_animation_end() {}
    virtual void on_draw() { draw_self(); }
    virtual void on_draw_overlay_begin() {}
    virtual void on_draw_overlay() {}
    virtual void on_draw_overlay_end() {}
    virtual void on_destroy() {}
    virtual void on_user_event(int /*n*/) {}

    // ---- built-in fields (x, y and visible are declared at the top) ----
    double xprevious = 0, yprevious = 0;
    double xstart = 0, ystart = 0;
    double gravity = 0;
    double gravity_direction = 270;  // down
    double friction = 0;
    AssetId sprite_index = kNone;
    AssetId mask_index = kNone;  // kNone: the sprite's own box
    double image_index = 0;
    double image_speed = 1;  // multiplies the sprite's own frames per second
    double image_xscale = 1, image_yscale = 1;
    double image_angle = 0;
    int image_blend = 16777215;  // white: no tint
    double image_alpha = 1;
    bool persistent = false;
    std::array<int, kAlarmCount> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // Motion: speed and direction are kept in step with the horizontal and vertical speeds.
    double hspeed() const { return hspeed_; }
    double vspeed() const { return vspeed_; }
    double speed() const { return speed_; }
    double direction() const { return direction_; }
    void set_hspeed(double v);
    void set_vspeed(double v);
    void set_speed(double v);
    void set_direction(double degrees);
    void motion_add(double direction, double speed);

    int depth() const { return depth_; }
    void set_depth(int d);

    InstanceId id() const { return id_; }
    Engine& engine() const { return *engine_; }
    bool alive() const { return !destroyed_; }
    bool active() const { return active_; }

    // The collision box in room units, from the mask or sprite box, scaled (rotation is ignored).
    // An instance without a sprite or mask has an empty box and collides with nothing.
    Box bbox() const { return bbox_at(x, y); }
    Box bbox_at(double px, double py) const;
    double sprite_width() const;   // scaled
    double sprite_height() const;  // scaled
    int frame_count() const;

    // ---- conveniences for handlers ----
    void set_sprite(AssetId s) { sprite_index = s; }
    void set_sprite(std::string_view name);
    void draw_self();
    void destroy();
    void user_event(int n) { on_user_event(n); }

private:
    friend class Engine;
    void update_polar();
    void update_cartesian();

    double speed_ = 0, direction_ = 0;
    InstanceId id_ = kNoInstance;
    Engine* engine_ = nullptr;
};

// A reference that outlives a frame: check it with Engine::get before use.
template <class T = Instance>
struct Handle {
    InstanceId id = kNoInstance;
    Handle() = default;
    Handle(InstanceId i) : id(i) {}  // NOLINT
    Handle(const T& inst) : id(inst.id()) {}  // NOLINT
    explicit operator bool() const { return id != kNoInstance; }
    friend bool operator==(Handle a, Handle b) { return a.id == b.id; }
};

}  // namespace rt
