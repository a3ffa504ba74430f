// The random player of the headless runner, a test tool. Frame after frame it taps, holds, drags,
// swipes and presses the back key at random, more often on what the screen shows than elsewhere
// (the boxes of the live instances, and the controls of a service overlay that covers the screen),
// answers text dialogs with awkward strings (empty, very long, emoji, NUL, broken UTF-8) or cancels
// them, closes adverts early or after their countdown, and keeps the record of the rooms it
// reaches: how often, for how long, and which it entered and could not leave for a long time.
//
// It lives across restarts of the game: the runner gives it each new engine in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/adverts.h"
#include "runtime/random.h"

namespace rt {

class Engine;
class Dialogs;
class DesktopDialogs;
class Input;
class OverlayStack;

class Monkey {
  public:
    // A stay in one room this long, with random input all the while, is a dead end.
    static constexpr uint64_t kDeadEndFrames = 20'000;

    explicit Monkey(uint64_t seed);

    // Which instances are the game's controls (its buttons): most taps on something shown go to
    // them while one is on screen. Without it every box counts the same.
    void set_controls(std::function<bool(const Instance&)> is_control) {
        is_control_ = std::move(is_control);
    }

    // Which rooms a run is played in: only there does the random player play as in a run (quick
    // taps and swipes anywhere, hardly a control); elsewhere it presses what is shown. Without it
    // every room may get either.
    void set_run_rooms(std::function<bool(const std::string&)> is_run_room) {
        is_run_room_ = std::move(is_run_room);
    }

    // The input of the coming frame, fed before the engine's frame runs: into the overlays' input
    // while one of them covers the screen, into the engine's otherwise. A text dialog that is open
    // is answered or cancelled after a while.
    void feed(Engine& engine, OverlayStack& overlays, Dialogs* dialogs, DesktopDialogs* desktop);
    // After each frame: where the engine is now.
    void observe(const Engine& engine);
    // The game was started again (its engine is new): the stay in the last room ends here.
    void restarted();

    // For DesktopAdverts::set_faults: loads fail one time in five, shows one in seven.
    DesktopAdverts::FaultSource advert_faults();

    struct Stay {
        uint64_t entries = 0;
        uint64_t frames = 0;
        uint64_t longest = 0;
    };
    struct DeadEnd {
        std::string room;
        uint64_t entered;  // the monkey's frame count when the stay began
    };
    // Every room that was entered, by name.
    const std::map<std::string, Stay>& rooms() const { return rooms_; }
    const std::vector<DeadEnd>& dead_ends() const { return dead_ends_; }
    const std::string& room() const { return room_; }
    uint64_t frames() const { return frames_; }
    uint64_t frames_in_room() const { return in_room_; }
    uint64_t restarts() const { return restarts_; }

    struct Counts {
        uint64_t taps = 0, taps_on_boxes = 0, holds = 0, drags = 0, swipes = 0, backs = 0;
        uint64_t texts_answered = 0, texts_typed = 0, texts_cancelled = 0, overlay_presses = 0;
        uint64_t advert_load_faults = 0, advert_show_faults = 0;
    };
    const Counts& counts() const { return counts_; }

    // The whole record, one fact a line ("room NAME entries N frames N longest N", ...), with every
    // room of `all_rooms` listed, those never entered with 0.
    void write_report(std::ostream& out, const std::vector<std::string>& all_rooms) const;

    // One of the awkward answers to a text dialog.
    std::string awkward_text();

  private:
    // One frame of a gesture.
    struct Step {
        enum Type { Wait, Down, Move, Up, Back } type;
        double x = 0, y = 0;
    };
    void plan_on_game(Engine& engine);
    void plan_on_overlay(const OverlayStack& overlays);
    void plan_wait(uint64_t frames);
    void plan_tap(double x, double y, int hold_frames);
    void plan_drag(double x1, double y1, double x2, double y2, int frames);
    bool pick_box(Engine& engine, double& x, double& y);
    bool pick_in(Engine& engine, bool controls_only, double& x, double& y);
    void answer_dialog(Dialogs& dialogs, DesktopDialogs* desktop);

    Random random_;
    std::function<bool(const Instance&)> is_control_;
    std::function<bool(const std::string&)> is_run_room_;
    // The gesture under way: one step a frame (a hold repeats its position), then a pause.
    std::vector<Step> steps_;
    size_t next_step_ = 0;
    bool steps_on_overlay_ = false;
    bool pressed_ = false;  // a Down was fed and its Up not yet
    double last_x_ = 0, last_y_ = 0;
    uint64_t dialog_wait_ = 0;                      // frames the open text dialog has waited for its answer
    uint64_t dialog_due_ = 0;                       // 0: not chosen yet
    std::map<std::string, uint64_t> taps_by_kind_;  // in the stay in this room
    int mood_ = -1;                                 // see kMoods in monkey.cpp
    uint64_t mood_since_ = 0;                       // the frame of the stay it was drawn in
    uint64_t mood_stay_ = 0;                        // the stay it was drawn in (its entered_at_)

    std::map<std::string, Stay> rooms_;
    std::vector<DeadEnd> dead_ends_;
    std::string room_;
    uint64_t in_room_ = 0;
    uint64_t entered_at_ = 0;
    uint64_t frames_ = 0;
    uint64_t restarts_ = 0;
    Counts counts_;
};

}  // namespace rt
