// The engine: instances, rooms and the fixed-step frame loop. Everything in the game runs on the
// one thread that calls step_frame(); nothing is locked but the queue that services post into.
//
// ONE FRAME (step_frame), in this order:
//   1. Room change: a room_goto() or room_restart() asked for during the last frame takes effect.
//      Every active instance gets on_room_end; then the instances that are not persistent are
//      removed (active or not, with no Destroy event), the new room's view and background layers
//      are set, its placed instances are created in the room's order (each Create runs at once),
//      then every instance gets on_room_start.
//   2. xprevious/yprevious are saved.
//   3. Alarms: for each instance, alarms 0 up to 11; an alarm above 0 counts down by 1 and fires
//      on_alarm(i) when it reaches 0 (it is then -1 unless the handler sets it again). An alarm
//      set to 0 by code is simply switched off.
//   4. Asynchronous events queued by the services (HTTP replies, dialog answers, advert and push
//      events), one dispatch per event, in the order they arrived.
//   5. Input: the back key, then each gesture of the frame, first to the instances whose box holds
//      it (on_tap, on_drag_start, ...), then to everyone (on_global_tap, ...).
//   6. on_step.
//   7. Built-in motion: friction, then gravity, then position; background layers scroll.
//      Then on_outside_room for instances whose box has just left the room.
//   8. Collisions: each instance that names kinds with RT_COLLIDES_WITH gets on_collision for
//      every overlapping instance of those kinds.
//   9. on_end_step.
//  10. Animation: the frame index advances by image_speed x the sprite's fps / room speed and
//      on_animation_end fires when it wraps.
//  11. World draw: background layers, then on_draw in depth order (greatest depth first; equal
//      depths in creation order). Invisible instances get no draw events.
//  12. Overlay passes, each in depth order: on_draw_overlay_begin, on_draw_overlay,
//      on_draw_overlay_end.
//  (Between 10 and 11 the particle systems advance one frame.)
//  13. Destroyed instances are reclaimed; the audio manager's ramps advance one frame.
//
// DISPATCH RULE: an event goes to the instances that existed and were active when its dispatch
// began, in creation order. One destroyed or deactivated during the dispatch gets nothing more;
// one created or activated during it does not get that event (it gets the next one).
//
// DESTROY runs on_destroy at once; from then on the instance gets no event and no query finds it.
// Its storage is reclaimed at step 13, so a pointer taken earlier in the frame stays valid until
// then. Keep Handles, not pointers, across frames.
//
// DEACTIVATION: a deactivated instance gets no event, no alarm countdown, no motion, is not drawn
// and is not found by queries. Instances created while others are deactivated are active.
//
// QUERIES by kind include the kind's descendants and return instances in creation order.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/assets.h"
#include "runtime/async.h"
#include "runtime/clock.h"
#include "runtime/graphics.h"
#include "runtime/input.h"
#include "runtime/instance.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/room.h"

namespace rt {

class Audio;
class Particles;
class HttpClient;
class Adverts;
class Push;
class Dialogs;
class SystemServices;
class Storage;

// The platform services an engine uses. The engine owns none of them.
struct Services {
    Graphics* graphics = nullptr;  // nullptr: a renderer that draws nothing
    Clock* clock = nullptr;        // nullptr: the system clock
    Audio* audio = nullptr;
    Particles* particles = nullptr;
    HttpClient* http = nullptr;
    Adverts* adverts = nullptr;
    Push* push = nullptr;
    Dialogs* dialogs = nullptr;
    SystemServices* system = nullptr;
    Storage* storage = nullptr;
};

class Engine {
public:
    explicit Engine(Services services = {}, uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- rooms ----
    void add_room(RoomDef room);
    bool has_room(std::string_view name) const;
    // Every room added, in name order.
    std::vector<std::string> room_names() const;
    // Enters the first room at once (outside any frame).
    void start(std::string_view room);
    // Both take effect at the start of the next frame; the last request of a frame wins.
    void room_goto(std::string_view room);
    void room_restart();
    bool room_change_pending() const { return pending_room_.has_value(); }
    // The room a pending change goes to (empty when none is pending).
    std::string_view pending_room() const { return pending_room_ ? std::string_view(*pending_room_) : std::string_view(); }
    const std::string& room_name() const { return room_.name; }
    const RoomDef& room() const { return room_; }
    int room_speed() const { return room_.speed; }
    View& view() { return view_; }
    const View& view() const { return view_; }
    BackgroundLayer* background(std::string_view name);

    // ---- instances ----
    // Creates an instance of T, runs its Create event and returns it; set fields after this returns
    // to replace what its creation chose.
    template <class T, class... Args>
    T& create(double x, double y, int depth = 0, Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        adopt(std::move(owned), x, y, depth);
        ref.on_create();
        return ref;
    }
    void destroy(Instance& inst);

    // A live, active instance with this id, or nullptr.
    Instance* get(InstanceId id) const;
    // Whether an instance with this id still exists, active or deactivated: false once it has been
    // destroyed or its room has gone. Ids are never reused, so a kept id names one instance only.
    bool alive(InstanceId id) const;
    template <class T>
    T* get(Handle<T> h) const {
        Instance* i = get(h.id);
        return i && i->is<T>() ? static_cast<T*>(i) : nullptr;
    }

    template <class T>
    bool exists() const { return first<T>() != nullptr; }
    template <class T>
    T* first() const {
        for (Instance* i : list(T::static_kind()))
            if (findable(i)) return static_cast<T*>(i);
        return nullptr;
    }
    template <class T>
    int count() const {
        int n = 0;
        for (Instance* i : list(T::static_kind())) n += findable(i);
        return n;
    }
    // Calls f(T&) for each live active instance of T; f may create and destroy instances.
    template <class T, class F>
    void for_each(F&& f) {
        const auto& l = list(T::static_kind());
        for (size_t i = 0, n = l.size(); i < n; ++i) {
            Instance* in = list(T::static_kind())[i];
            if (findable(in)) f(*static_cast<T*>(in));
        }
    }
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (Instance* i : list(T::static_kind()))
            if (findable(i)) out.push_back(static_cast<T*>(i));
        return out;
    }
    size_t instance_count() const;  // live and active, every kind

    // ---- collisions (closed query rectangles; boxes are [left, right) x [top, bottom)) ----
    template <class T>
    T* collision_rect(double x1, double y1, double x2, double y2, const Instance* notme = nullptr) const {
        for (Instance* i : list(T::static_kind()))
            if (findable(i) && i != notme && i->bbox().overlaps_rect(x1, y1, x2, y2)) return static_cast<T*>(i);
        return nullptr;
    }
    template <class T>
    std::vector<T*> collision_rect_all(double x1, double y1, double x2, double y2,
                                       const Instance* notme = nullptr) const {
        std::vector<T*> out;
        for (Instance* i : list(T::static_kind()))
            if (findable(i) && i != notme && i->bbox().overlaps_rect(x1, y1, x2, y2))
                out.push_back(static_cast<T*>(i));
        return out;
    }
    template <class T>
    T* collision_point(double px, double py, const Instance* notme = nullptr) const {
        for (Instance* i : list(T::static_kind()))
            if (findable(i) && i != notme && i->bbox().contains(px, py)) return static_cast<T*>(i);
        return nullptr;
    }
    // An instance of T that self's box would overlap if self stood at (px, py).
    template <class T>
    T* place_meeting(const Instance& self, double px, double py) const {
        Box b = self.bbox_at(px, py);
        if (b.empty()) return nullptr;
        for (Instance* i : list(T::static_kind()))
            if (findable(i) && i != &self && i->bbox().overlaps(b)) return static_cast<T*>(i);
        return nullptr;
    }
    template <class T>
    T* nearest(double px, double py) const {
        T* best = nullptr;
        double best_d = 0;
        for (Instance* i : list(T::static_kind())) {
            if (!findable(i)) continue;
            double d = point_distance(px, py, i->x, i->y);
            if (!best || d < best_d) best = static_cast<T*>(i), best_d = d;
        }
        return best;
    }

    // ---- activation ----
    void deactivate_all(const Instance* except = nullptr);
    // The same, sparing the persistent instances: they outlive the room, so one left asleep by it
    // would be carried asleep into every later room.
    void deactivate_room(const Instance* except = nullptr);
    void deactivate(Instance& inst);
    template <class T>
    void deactivate_kind() { set_kind_active(T::static_kind(), false); }
    void activate_all();
    void activate(InstanceId id);
    template <class T>
    void activate_kind() { set_kind_active(T::static_kind(), true); }

    // ---- the frame ----
    void step_frame();
    uint64_t frame() const { return frame_; }

    // ---- services and shared tools ----
    Input& input() { return input_; }
    DebugLog& log() { return log_; }
    Random& random() { return random_; }
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    Clock& clock() { return *clock_; }
    Graphics& gfx() { return *graphics_; }
    Services& services() { return services_; }
    // Posts a service result for the next frame's async stage. Safe from any thread.
    void post_async(AsyncEvent e);

    // The game's own context, reachable from every instance (the engine does not own it).
    void set_user(void* user) { user_ = user; }
    void* user() const { return user_; }

    // Ending the game: a request carried out by the caller of step_frame once the frame ends.
    void request_end() { end_requested_ = true; }
    bool end_requested() const { return end_requested_; }

    // The draw order of the last world draw (for tests and tools).
    std::vector<InstanceId> draw_order() const;

private:
    friend class Instance;
    void adopt(std::unique_ptr<Instance> inst, double x, double y, int depth);
    const std::vector<Instance*>& list(const Kind& k) const;
    bool findable(const Instance* i) const { return !i->destroyed_ && i->active_; }
    void set_kind_active(const Kind& k, bool on);
    void set_active(Instance& inst, bool on);
    void enter_room(const std::string& name);
    void remove_dead();
    void sort_draw_order();
    template <class F>
    void dispatch(F&& f);
    template <class F>
    void dispatch_drawn(F&& f);
    void dispatch_gesture(const Gesture& g);

    Services services_;
    std::unique_ptr<Graphics> own_graphics_;
    std::unique_ptr<Clock> own_clock_;
    Graphics* graphics_ = nullptr;
    Clock* clock_ = nullptr;

    std::vector<std::unique_ptr<Instance>> instances_;  // creation order
    std::unordered_map<InstanceId, Instance*> by_id_;
    mutable std::vector<std::vector<Instance*>> kind_lists_;  // by kind id, descendants included
    std::vector<Instance*> draw_order_;
    bool draw_order_dirty_ = true;
    bool any_destroyed_ = false;
    InstanceId next_id_ = 100001;
    uint64_t dispatch_serial_ = 1;

    std::unordered_map<std::string, RoomDef> rooms_;
    RoomDef room_;
    View view_;
    std::optional<std::string> pending_room_;

    std::vector<InstanceId> drag_targets_;

    Input input_;
    DebugLog log_;
    Random random_;
    Assets assets_;
    std::mutex async_mutex_;
    std::vector<AsyncEvent> async_queue_;
    void* user_ = nullptr;
    uint64_t frame_ = 0;
    bool end_requested_ = false;
};

}  // namespace rt
