// Touch, back key and keys: one touch model for mouse and finger, and the gestures built on it.
//
// The platform (or a script, or a test) reports raw touches in overlay units (1080 x 1920) as they
// happen. At the input stage of each frame the engine calls begin_frame(), which applies the raw
// touches that arrived since the last frame and turns them into this frame's state (held, began,
// ended, position) and this frame's gestures. A press and a release between two frames are spread
// over two frames, so every press is seen for at least one frame.
//
// Gestures (one touch at a time; a second finger is ignored while the first is down):
//   tap          the touch ended without moving past the drag threshold
//   drag start   the touch moved past the drag threshold from where it began
//   dragging     every frame after the drag start while the touch is still down
//   drag end     the touch ended after a drag start; is_flick when it left fast enough
//   flick        right after a drag end that was a flick
// The instance events (on_tap, on_drag_start, ...) go to the instances whose box held the point
// where the touch began; the global ones (on_global_tap, ...) go to every instance.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "runtime/instance.h"

namespace rt {

struct View {
    double x = 0, y = 0;
    double width = 216, height = 384;
};

inline constexpr double kOverlayWidth = 1080, kOverlayHeight = 1920;
// Notional screen density of the overlay (a 1080-pixel-wide phone): turns inches into units.
inline constexpr double kOverlayUnitsPerInch = 400;

enum class GestureType { Tap, DragStart, Dragging, DragEnd, Flick };

struct Gesture {
    GestureType type = GestureType::Tap;
    double x = 0, y = 0;            // room units, now
    double gui_x = 0, gui_y = 0;    // overlay units, now
    double start_x = 0, start_y = 0;  // room units, where the touch began
    double dx = 0, dy = 0;          // room units moved since this touch's previous gesture event
    double gui_dx = 0, gui_dy = 0;  // the same in overlay units
    bool is_flick = false;
    double velocity_x = 0, velocity_y = 0;  // room units per frame at the end of a drag
    int frames = 0;                 // frames since the touch began
};

enum class Key { Up, Down, Left, Right, Enter, Count };

class Input {
public:
    // ---- raw input, from the platform, a script or a test (overlay units) ----
    void touch_down(double gui_x, double gui_y);
    void touch_move(double gui_x, double gui_y);
    void touch_up(double gui_x, double gui_y);
    void back_key();
    void key_down(Key k);
    void key_up(Key k);

    // ---- settings ----
    void set_drag_threshold_inches(double inches) { drag_threshold_ = inches * kOverlayUnitsPerInch; }
    double drag_threshold_units() const { return drag_threshold_; }  // overlay units
    void set_drag_threshold_units(double units) { drag_threshold_ = units; }
    void set_flick_speed_inches(double inches_per_second) { flick_speed_ = inches_per_second * kOverlayUnitsPerInch; }

    // ---- the frame's state, valid after begin_frame ----
    bool held() const { return held_; }
    bool began() const { return began_; }
    bool ended() const { return ended_; }
    double gui_x() const { return gui_x_; }
    double gui_y() const { return gui_y_; }
    double room_x() const { return view_.x + gui_x_ * view_.width / kOverlayWidth; }
    double room_y() const { return view_.y + gui_y_ * view_.height / kOverlayHeight; }
    bool back_pressed() const { return back_; }
    bool key_held(Key k) const { return keys_[int(k)]; }
    bool key_pressed(Key k) const { return keys_[int(k)] && !keys_prev_[int(k)]; }

    // Called by the engine once a frame: consumes raw input, builds the state and gestures.
    void begin_frame(const View& view, int room_speed);
    const std::vector<Gesture>& gestures() const { return gestures_; }

private:
    struct Raw {
        enum Type { Down, Move, Up, Back, KeyDown, KeyUp } type;
        double x = 0, y = 0;
        Key key = Key::Up;
    };
    Gesture make(GestureType t) const;

    std::deque<Raw> queue_;
    View view_{};
    double drag_threshold_ = 0.1 * kOverlayUnitsPerInch;
    double flick_speed_ = 2.0 * kOverlayUnitsPerInch;  // overlay units per second

    bool held_ = false, began_ = false, ended_ = false, back_ = false;
    double gui_x_ = 0, gui_y_ = 0;
    bool keys_[int(Key::Count)]{};
    bool keys_prev_[int(Key::Count)]{};

    // Gesture tracking of the current touch.
    bool dragging_ = false;
    double start_gui_x_ = 0, start_gui_y_ = 0;
    double last_event_gui_x_ = 0, last_event_gui_y_ = 0;
    double prev_frame_gui_x_ = 0, prev_frame_gui_y_ = 0;
    double velocity_gui_x_ = 0, velocity_gui_y_ = 0;
    int touch_frames_ = 0;
    int room_speed_ = 60;
    std::vector<Gesture> gestures_;
};

}  // namespace rt
