// Touch state and gesture recognition.
#include "runtime/input.h"

#include <cmath>

namespace rt {

// These calls only queue; nothing in the frame's state changes until begin_frame() applies them in
// order.
void Input::touch_down(double x, double y) { queue_.push_back({Raw::Down, x, y}); }
void Input::touch_move(double x, double y) { queue_.push_back({Raw::Move, x, y}); }
void Input::touch_up(double x, double y) { queue_.push_back({Raw::Up, x, y}); }
void Input::back_key() { queue_.push_back({Raw::Back}); }
void Input::key_down(Key k) { queue_.push_back({Raw::KeyDown, 0, 0, k}); }
void Input::key_up(Key k) { queue_.push_back({Raw::KeyUp, 0, 0, k}); }

// Builds a gesture from the current touch state. Positions are scaled and shifted by the view,
// while deltas and velocities are only scaled. With a view 216 wide the scale is 216 / 1080 = 0.2,
// so overlay x 540 lies 108 room units right of the view's edge.
Gesture Input::make(GestureType t) const {
    Gesture g;
    g.type = t;
    double sx = view_.width / kOverlayWidth, sy = view_.height / kOverlayHeight;
    g.gui_x = gui_x_;
    g.gui_y = gui_y_;
    g.x = view_.x + gui_x_ * sx;
    g.y = view_.y + gui_y_ * sy;
    g.start_x = view_.x + start_gui_x_ * sx;
    g.start_y = view_.y + start_gui_y_ * sy;
    // Measured from the last gesture event, so make() must run before last_event_gui_x_ and
    // last_event_gui_y_ are moved on.
    g.gui_dx = gui_x_ - last_event_gui_x_;
    g.gui_dy = gui_y_ - last_event_gui_y_;
    g.dx = g.gui_dx * sx;
    g.dy = g.gui_dy * sy;
    g.velocity_x = velocity_gui_x_ * sx;
    g.velocity_y = velocity_gui_y_ * sy;
    g.frames = touch_frames_;
    return g;
}

void Input::begin_frame(const View& view, int room_speed) {
    view_ = view;
    // Used to turn speed per frame into speed per second; zero or a negative value falls back to
    // 60.
    room_speed_ = room_speed > 0 ? room_speed : 60;
    gestures_.clear();
    began_ = ended_ = back_ = false;
    // Copied before the queue is applied, so key_pressed() can compare this frame with the last.
    for (int i = 0; i < int(Key::Count); ++i) keys_prev_[i] = keys_[i];

    bool was_held = held_;
    prev_frame_gui_x_ = gui_x_;
    prev_frame_gui_y_ = gui_y_;
    bool went_down = false, went_up = false;
    // Apply raw input in order, but stop at a release that follows a press of this same frame:
    // that release waits for the next frame.
    while (!queue_.empty()) {
        const Raw r = queue_.front();
        // The release stays at the front of the queue and holds back everything behind it. A
        // queued Down and Up thus give one frame with began and the next with ended.
        if (r.type == Raw::Up && went_down) break;
        if (r.type == Raw::Down && (went_up || held_)) {
            if (held_) {  // a second finger while one is down: ignore it
                queue_.pop_front();
                continue;
            }
            // Taking it now would lose the first touch's tap or drag end, because the began_
            // branch below returns before any gesture is made.
            break;  // a new press after a release of this frame waits too
        }
        queue_.pop_front();
        switch (r.type) {
            case Raw::Down:
                held_ = true;
                went_down = true;
                gui_x_ = r.x;
                gui_y_ = r.y;
                break;
            case Raw::Move:
                // Moves without a touch, such as a mouse passing over, leave the position alone.
                if (held_) {
                    gui_x_ = r.x;
                    gui_y_ = r.y;
                }
                break;
            case Raw::Up:
                if (held_) {
                    held_ = false;
                    went_up = true;
                    gui_x_ = r.x;
                    gui_y_ = r.y;
                }
                break;
            case Raw::Back: back_ = true; break;
            case Raw::KeyDown: keys_[int(r.key)] = true; break;
            case Raw::KeyUp: keys_[int(r.key)] = false; break;
        }
    }
    began_ = went_down;
    ended_ = went_up && was_held;

    if (began_) {
        dragging_ = false;
        // The anchor is the position after this frame's moves, and the previous position is set to
        // match, so the next frame's speed does not include the jump from the last touch.
        start_gui_x_ = last_event_gui_x_ = gui_x_;
        start_gui_y_ = last_event_gui_y_ = gui_y_;
        prev_frame_gui_x_ = gui_x_;
        prev_frame_gui_y_ = gui_y_;
        velocity_gui_x_ = velocity_gui_y_ = 0;
        touch_frames_ = 0;
        return;  // the touch has not moved yet: nothing to recognise
    }
    // Past this point a touch was down when the frame began, and it is now either still held or
    // just released.
    if (!was_held) return;

    ++touch_frames_;
    double vx = gui_x_ - prev_frame_gui_x_, vy = gui_y_ - prev_frame_gui_y_;
    // A finger lifted where it last was keeps the speed of its last frame of motion.
    if (!(ended_ && vx == 0 && vy == 0)) {
        // A finger that moved 30 units in its last frame and then lifts in place keeps 30, while
        // one that rests for a frame before lifting has dropped to 0.
        velocity_gui_x_ = vx;
        velocity_gui_y_ = vy;
    }

    // Makes the gesture first and moves the reference point after; the other way round each delta
    // would be zero.
    auto emit = [&](GestureType t) {
        gestures_.push_back(make(t));
        last_event_gui_x_ = gui_x_;
        last_event_gui_y_ = gui_y_;
    };

    if (held_) {
        if (!dragging_) {
            double moved = std::hypot(gui_x_ - start_gui_x_, gui_y_ - start_gui_y_);
            // Straight-line distance from the start, strictly greater. At the default threshold of
            // 40 units, a move of (24, 32) is exactly 40 and no drag yet; (30, 40) is 50 and
            // starts one.
            if (moved > drag_threshold_) {
                dragging_ = true;
                emit(GestureType::DragStart);
            }
        } else {
            // Sent even when the finger did not move this frame; the deltas are then zero.
            emit(GestureType::Dragging);
        }
        return;
    }

    // The touch ended this frame.
    if (!dragging_) {
        emit(GestureType::Tap);
        return;
    }
    // At 60 frames a second 20 units a frame make 1200, above the default limit of 800, so a
    // flick; 10 a frame make 600 and do not.
    double speed_per_second = std::hypot(velocity_gui_x_, velocity_gui_y_) * room_speed_;
    Gesture end = make(GestureType::DragEnd);
    end.is_flick = speed_per_second >= flick_speed_;
    gestures_.push_back(end);
    if (end.is_flick) {
        // Copied from the drag end rather than made anew, so both events carry the same deltas and
        // velocity.
        Gesture flick = end;
        flick.type = GestureType::Flick;
        gestures_.push_back(flick);
    }
    last_event_gui_x_ = gui_x_;
    last_event_gui_y_ = gui_y_;
    dragging_ = false;
}

}  // namespace rt
