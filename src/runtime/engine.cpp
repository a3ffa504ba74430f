// The frame loop, instance bookkeeping, rooms and activation. The rules are in engine.h.
#include "runtime/engine.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio.h"
#include "runtime/graphics_null.h"
#include "runtime/particles.h"

namespace rt {

Engine::Engine(Services services, uint64_t seed) : services_(services), random_(seed) {
    if (services_.graphics) {
        graphics_ = services_.graphics;
    } else {
        // The own_ pointer keeps the fallback alive for the engine's lifetime; the rest of the
        // code uses the plain pointer and need not know who owns it.
        own_graphics_ = std::make_unique<NullGraphics>();
        graphics_ = own_graphics_.get();
    }
    if (services_.clock) {
        clock_ = services_.clock;
    } else {
        own_clock_ = std::make_unique<SystemClock>();
        clock_ = own_clock_.get();
    }
}

Engine::~Engine() = default;

// ---------------------------------------------------------------- instances

void Engine::adopt(std::unique_ptr<Instance> inst, double x, double y, int depth) {
    Instance& i = *inst;
    i.engine_ = this;
    i.id_ = next_id_++;
    i.x = i.xprevious = i.xstart = x;
    i.y = i.yprevious = i.ystart = y;
    i.depth_ = depth;
    // The stamp is the serial of the latest dispatch. Dispatches skip instances whose stamp is not
    // below their own serial, so the newcomer joins from the next one.
    i.active_since_ = dispatch_serial_;
    if (const char* s = i.default_sprite()) i.sprite_index = assets_.sprite(s);
    by_id_[i.id_] = &i;
    // The instance is entered in the list of each kind in its lineage, which is how a query for an
    // ancestor finds it. Kind ids index the table directly, so it grows to reach the id.
    for (const Kind* k : i.kind().lineage()) {
        if (size_t(k->id()) >= kind_lists_.size()) kind_lists_.resize(size_t(k->id()) + 1);
        kind_lists_[size_t(k->id())].push_back(&i);
    }
    instances_.push_back(std::move(inst));
    draw_order_dirty_ = true;
}

void Engine::destroy(Instance& inst) {
    if (inst.destroyed_) return;
    // Set before on_destroy() runs, so a handler that destroys the same instance again returns at
    // the check above. The object itself stays in memory until remove_dead().
    inst.destroyed_ = true;
    any_destroyed_ = true;
    inst.on_destroy();
}

Instance* Engine::get(InstanceId id) const {
    auto it = by_id_.find(id);
    if (it == by_id_.end() || !findable(it->second)) return nullptr;
    return it->second;
}

bool Engine::alive(InstanceId id) const {
    auto it = by_id_.find(id);
    // Unlike get(), this also counts a deactivated instance.
    return it != by_id_.end() && !it->second->destroyed_;
}

const std::vector<Instance*>& Engine::list(const Kind& k) const {
    // A kind with no instances yet may lie beyond the table. Growing it here gives an empty list,
    // and is why kind_lists_ is mutable. The growth can move the lists, so a reference returned
    // earlier may no longer hold.
    if (size_t(k.id()) >= kind_lists_.size()) kind_lists_.resize(size_t(k.id()) + 1);
    return kind_lists_[size_t(k.id())];
}

size_t Engine::instance_count() const {
    size_t n = 0;
    for (const auto& i : instances_) n += findable(i.get());
    return n;
}

void Engine::remove_dead() {
    if (!any_destroyed_) return;
    any_destroyed_ = false;
    auto dead = [](const Instance* i) { return i->destroyed_; };
    // The plain pointers leave the kind lists, the draw order and the id map first. The last line
    // frees the objects, after which those pointers could no longer be read.
    for (auto& l : kind_lists_) std::erase_if(l, dead);
    std::erase_if(draw_order_, dead);
    for (const auto& i : instances_)
        if (i->destroyed_) by_id_.erase(i->id_);
    std::erase_if(instances_, [](const std::unique_ptr<Instance>& i) { return i->destroyed_; });
}

// ---------------------------------------------------------------- activation

void Engine::set_active(Instance& inst, bool on) {
    // Activating an instance that is already active must change nothing: a new stamp would make it
    // miss the rest of the running dispatch.
    if (inst.destroyed_ || inst.active_ == on) return;
    inst.active_ = on;
    // Activated during a dispatch: it joins from the next dispatch on.
    if (on) inst.active_since_ = dispatch_serial_;
}

void Engine::deactivate_all(const Instance* except) {
    for (auto& i : instances_)
        if (i.get() != except) set_active(*i, false);
}
void Engine::deactivate_room(const Instance* except) {
    for (auto& i : instances_)
        if (i.get() != except && !i->persistent) set_active(*i, false);
}
void Engine::deactivate(Instance& inst) { set_active(inst, false); }
void Engine::activate_all() {
    for (auto& i : instances_) set_active(*i, true);
}
void Engine::activate(InstanceId id) {
    auto it = by_id_.find(id);
    if (it != by_id_.end()) set_active(*it->second, true);
}
void Engine::set_kind_active(const Kind& k, bool on) {
    for (Instance* i : list(k)) set_active(*i, on);
}

// ---------------------------------------------------------------- rooms

void Engine::add_room(RoomDef room) {
    // Copied out first, because the next line moves the room. Adding a second room with the same
    // name replaces the first.
    std::string name = room.name;
    rooms_[name] = std::move(room);
}

bool Engine::has_room(std::string_view name) const { return rooms_.count(std::string(name)) > 0; }

std::vector<std::string> Engine::room_names() const {
    std::vector<std::string> out;
    for (const auto& [name, room] : rooms_) out.push_back(name);
    // The map has no order of its own, so the names are sorted to give the same list each time.
    std::sort(out.begin(), out.end());
    return out;
}

void Engine::start(std::string_view room) { enter_room(std::string(room)); }

void Engine::room_goto(std::string_view room) {
    if (!has_room(room)) {
        // An unknown name leaves an earlier request of the same frame standing.
        log_.write("room_goto: no room named " + std::string(room));
        return;
    }
    pending_room_ = std::string(room);
}

// The restart goes by name, so enter_room() copies the stored definition again and changes made to
// the current room's layers are lost.
void Engine::room_restart() { pending_room_ = room_.name; }

BackgroundLayer* Engine::background(std::string_view name) {
    for (auto& b : room_.backgrounds)
        if (b.name == name) return &b;
    return nullptr;
}

void Engine::enter_room(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) {
        log_.write("enter_room: no room named " + name);
        return;
    }
    // What an instance holds beyond itself (a setting it changed, a flag it raised) can be given
    // back here: leaving the room is no Destroy event.
    dispatch([](Instance& i) { i.on_room_end(); });
    for (auto& i : instances_)
        if (!i->persistent && !i->destroyed_) {
            i->destroyed_ = true;  // leaving the room is not a Destroy event
            any_destroyed_ = true;
        }
    // A drag begun in the old room must not go on reaching its targets, even persistent ones that
    // survive the change.
    drag_targets_.clear();
    remove_dead();
    // This is a copy: the frame loop scrolls the layers of room_, while the definition in rooms_
    // keeps its starting values for the next entry.
    room_ = it->second;
    view_ = room_.view;
    for (auto& b : room_.backgrounds)
        if (!b.sprite_name.empty()) b.sprite = assets_.sprite(b.sprite_name);
    // The placed instances are stamped with the current serial, and the dispatch below takes a
    // higher one, so they get on_room_start along with the persistent ones.
    if (room_.place_instances) room_.place_instances(*this);
    dispatch([](Instance& i) { i.on_room_start(); });
}

// ---------------------------------------------------------------- dispatch

template <class F>
void Engine::dispatch(F&& f) {
    uint64_t serial = ++dispatch_serial_;
    // The count is taken before the first call, so instances that handlers append are not visited.
    // The loop uses an index because an append may move the vector's storage and break an
    // iterator.
    for (size_t i = 0, n = instances_.size(); i < n; ++i) {
        Instance* in = instances_[i].get();
        // Checked for each instance just before its call, since an earlier handler may have
        // changed it. One activated during dispatch 7 is stamped 7, and 7 >= 7 skips it; dispatch
        // 8 takes it.
        if (in->destroyed_ || !in->active_ || in->active_since_ >= serial) continue;
        f(*in);
    }
}

void Engine::sort_draw_order() {
    if (!draw_order_dirty_) return;
    draw_order_.clear();
    for (auto& i : instances_)
        if (!i->destroyed_) draw_order_.push_back(i.get());
    // The stable sort keeps creation order among equal depths: instances created with depths 0,
    // 100, 0 draw as second, first, third.
    std::stable_sort(draw_order_.begin(), draw_order_.end(),
                     [](const Instance* a, const Instance* b) { return a->depth_ > b->depth_; });
    draw_order_dirty_ = false;
}

template <class F>
void Engine::dispatch_drawn(F&& f) {
    // Creating an instance marks the order dirty, so it is rebuilt here, at the start of a pass,
    // and not while one is walking it.
    sort_draw_order();
    uint64_t serial = ++dispatch_serial_;
    // Instances created while drawing are not in this order yet; they draw from the next pass on.
    for (size_t i = 0, n = draw_order_.size(); i < n; ++i) {
        Instance* in = draw_order_[i];
        if (in->destroyed_ || !in->active_ || !in->visible || in->active_since_ >= serial) continue;
        f(*in);
    }
}

std::vector<InstanceId> Engine::draw_order() const {
    std::vector<InstanceId> out;
    for (const Instance* i : draw_order_)
        if (!i->destroyed_ && i->active_ && i->visible) out.push_back(i->id_);
    return out;
}

void Engine::post_async(AsyncEvent e) {
    std::lock_guard lock(async_mutex_);
    async_queue_.push_back(std::move(e));
}

void Engine::dispatch_gesture(const Gesture& g) {
    using T = GestureType;
    // Who the instance events go to: the box under a tap, or for a drag the boxes under the point
    // where it began, kept for the whole drag.
    if (g.type == T::Tap || g.type == T::DragStart) {
        drag_targets_.clear();
        // A drag is tested at the point where it began, not at the current one, which may already
        // lie outside the box.
        double px = g.type == T::Tap ? g.x : g.start_x, py = g.type == T::Tap ? g.y : g.start_y;
        // Ids are kept rather than pointers, because a drag can last many frames and a target may
        // be reclaimed meanwhile; get() then gives nullptr.
        for (auto& i : instances_)
            if (findable(i.get()) && i->bbox().contains(px, py)) drag_targets_.push_back(i->id_);
    }
    // The loop walks a copy, so a change to drag_targets_ during a handler does not disturb it.
    std::vector<InstanceId> targets = drag_targets_;
    uint64_t serial = ++dispatch_serial_;
    for (InstanceId id : targets) {
        Instance* in = get(id);
        // get() drops targets destroyed or deactivated since the test; the stamp drops one that
        // was activated again during this dispatch.
        if (!in || in->active_since_ >= serial) continue;
        switch (g.type) {
            case T::Tap: in->on_tap(g); break;
            case T::DragStart: in->on_drag_start(g); break;
            case T::Dragging: in->on_dragging(g); break;
            case T::DragEnd: in->on_drag_end(g); break;
            case T::Flick: in->on_flick(g); break;
        }
    }
    // This dispatch takes a new serial, so an instance created by an on_tap handler above does get
    // on_global_tap for the same gesture.
    dispatch([&](Instance& i) {
        switch (g.type) {
            case T::Tap: i.on_global_tap(g); break;
            case T::DragStart: i.on_global_drag_start(g); break;
            case T::Dragging: i.on_global_dragging(g); break;
            case T::DragEnd: i.on_global_drag_end(g); break;
            case T::Flick: i.on_global_flick(g); break;
        }
    });
    if (g.type == T::Tap || g.type == T::DragEnd) drag_targets_.clear();
}

// ---------------------------------------------------------------- the frame

void Engine::step_frame() {
    ++frame_;

    // 1. Room change.
    if (pending_room_) {
        // The request is taken out and cleared before the room is entered, so a room_goto() made
        // in on_room_end or on_room_start is kept for the next frame.
        std::string next = std::move(*pending_room_);
        pending_room_.reset();
        enter_room(next);
    }

    // 2. Previous positions.
    for (auto& i : instances_)
        if (!i->destroyed_ && i->active_) {
            // Saved ahead of the handlers below, so that movement made by alarms, input or on_step
            // shows in the difference as well as built-in motion.
            i->xprevious = i->x;
            i->yprevious = i->y;
        }

    // 3. Alarms.
    dispatch([](Instance& i) {
        bool armed = false;  // most instances have no alarm set: one pass over the twelve says so
        for (int v : i.alarm) armed |= v >= 0;
        if (!armed) return;
        // A handler that destroys or deactivates the instance stops its remaining alarms.
        for (int a = 0; a < kAlarmCount && !i.destroyed_ && i.active_; ++a) {
            if (i.alarm[size_t(a)] > 0) {
                // An alarm set to 2 in on_step of frame 10 falls to 1 in frame 11 and fires in
                // frame 12. The -1 is stored before the handler runs, so a value set by the
                // handler stands.
                if (--i.alarm[size_t(a)] == 0) {
                    i.alarm[size_t(a)] = -1;
                    i.on_alarm(a);
                }
            } else if (i.alarm[size_t(a)] == 0) {
                i.alarm[size_t(a)] = -1;
            }
        }
    });

    // 4. Asynchronous events.
    std::vector<AsyncEvent> events;
    {
        std::lock_guard lock(async_mutex_);
        // The queue is swapped out under the lock and handled after its release. A handler may
        // call post_async(), which takes the same mutex; its event then waits for the next frame.
        events.swap(async_queue_);
    }
    for (const auto& e : events) dispatch([&](Instance& i) { i.on_async(e); });

    // 5. Input.
    input_.begin_frame(view_, room_.speed);
    if (input_.back_pressed()) dispatch([](Instance& i) { i.on_back_key(); });
    for (const Gesture& g : input_.gestures()) dispatch_gesture(g);

    // 6. Step.
    dispatch([](Instance& i) { i.on_step(); });

    // 7. Motion, background scroll, leaving the room.
    dispatch([](Instance& i) {
        if (i.friction != 0 && i.speed_ != 0) {
            // Friction stops at zero and does not reverse the motion: speed 0.3 with friction 0.5
            // gives 0, and -2 gives -1.5.
            double s = i.speed_ > 0 ? std::max(0.0, i.speed_ - i.friction) : std::min(0.0, i.speed_ + i.friction);
            i.set_speed(s);
        }
        if (i.gravity != 0) i.motion_add(i.gravity_direction, i.gravity);
        i.x += i.hspeed_;
        i.y += i.vspeed_;
    });
    for (auto& b : room_.backgrounds) b.x += b.hspeed;
    dispatch([this](Instance& i) {
        Box b = i.bbox();
        // The comparisons are strict, so a box that just touches the edge is still inside: in a
        // room 1080 wide, left 1080 is inside and 1080.5 is outside.
        bool outside = b.right < 0 || b.left > room_.width || b.bottom < 0 || b.top > room_.height;
        // The flag makes the event fire once for each exit; coming back inside arms it again.
        if (outside && !i.was_outside_) {
            i.was_outside_ = true;
            i.on_outside_room();
        } else if (!outside) {
            i.was_outside_ = false;
        }
    });

    // 8. Collisions.
    dispatch([this](Instance& self) {
        auto kinds = self.collision_kinds();
        if (kinds.empty()) return;
        for (const Kind* k : kinds) {
            const auto& l = list(*k);
            for (size_t j = 0, n = l.size(); j < n; ++j) {
                // An earlier on_collision may have destroyed or deactivated self, which ends its
                // remaining pairs.
                if (self.destroyed_ || !self.active_) return;
                // The list is looked up again for each pair: a handler that creates an instance
                // can move the lists, and l would then no longer hold.
                Instance* other = list(*k)[j];
                if (other == &self || !findable(other)) continue;
                // Taken anew for each pair, since the handler may have moved self. An empty box
                // ends the search for all kinds, not just this one.
                Box mine = self.bbox();
                if (mine.empty()) return;
                if (mine.overlaps(other->bbox())) self.on_collision(*other);
            }
        }
    });

    // 9. End step.
    dispatch([](Instance& i) { i.on_end_step(); });

    // 10. Animation.
    double speed = room_.speed > 0 ? room_.speed : 60;
    dispatch([&](Instance& i) {
        const SpriteInfo* s = assets_.sprite_info_or_null(i.sprite_index);
        if (!s || s->fps <= 0 || i.image_speed == 0) return;
        // A sprite of 30 fps with image_speed 1 in a room of speed 60 advances half a frame.
        i.image_index += i.image_speed * s->fps / speed;
        double n = s->frames;
        if (i.image_index >= n || i.image_index < 0) {
            // The overshoot is kept when wrapping: with 8 frames, 8.5 becomes 0.5. fmod keeps the
            // sign, so -0.5 needs the addition below to become 7.5. The handler sees the wrapped
            // index.
            i.image_index = std::fmod(i.image_index, n);
            if (i.image_index < 0) i.image_index += n;
            i.on_animation_end();
        }
    });

    // Particles move and age once a frame, before anything draws them.
    if (services_.particles) services_.particles->update(random_);

    // 11. World draw.
    Graphics& g = *graphics_;
    g.begin_world(view_, room_.background_colour);
    for (const auto& b : room_.backgrounds)
        if (b.visible && b.sprite != kNone) g.draw_background(b, view_);
    dispatch_drawn([](Instance& i) { i.on_draw(); });
    g.end_world();

    // 12. Overlay passes.
    g.begin_overlay();
    // Each pass covers all drawn instances before the next begins, so what one draws in its begin
    // event comes before every instance's main overlay drawing, whatever their depths.
    dispatch_drawn([](Instance& i) { i.on_draw_overlay_begin(); });
    dispatch_drawn([](Instance& i) { i.on_draw_overlay(); });
    dispatch_drawn([](Instance& i) { i.on_draw_overlay_end(); });
    g.end_frame();

    // 13. Reclaim; sound ramps advance one frame.
    remove_dead();
    if (services_.audio) services_.audio->update();
}

}  // namespace rt
