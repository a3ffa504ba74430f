// Timed input scripts for the headless runner: one action a line, `FRAME ACTION ARGS`, with
// coordinates in overlay units (1080 x 1920) and `#` comments.
//   tap X Y                  press at FRAME, release one frame later
//   hold X Y FRAMES          press at FRAME, release FRAMES frames later
//   drag X1 Y1 X2 Y2 FRAMES  press at (X1, Y1), move evenly to (X2, Y2) over FRAMES frames, release
// Coordinates are finite numbers; FRAME and FRAMES are whole numbers from 1, FRAMES of a drag at
// most kMaxDragFrames, and no action may end past the largest frame number.
//   swipe right|left|up|down a fast 300-unit drag from the screen centre over 4 frames
//   back                     the phone's back key
//   text STRING              answers the next text-input dialog open at or after FRAME
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input.h"

namespace rt {

// A drag's longest run, in frames: each of its frames is an action of its own.
inline constexpr uint64_t kMaxDragFrames = 100'000;

struct ScriptAction {
    enum Type { Down, Move, Up, Back, Text } type;
    uint64_t frame = 0;
    double x = 0, y = 0;
    std::string text;
};

class InputScript {
  public:
    // Parses a whole script; on a bad line returns its message ("line N: ...") and keeps nothing.
    std::optional<std::string> parse(std::string_view text);
    std::optional<std::string> load_file(const std::string& path);

    // Feeds the raw touches due at this frame (1 = the first frame) into input. Text answers due
    // by now are handed to answer_text, which returns false while no dialog is open to take it.
    void feed(uint64_t frame, Input& input, const std::function<bool(const std::string&)>& answer_text);

    bool finished() const { return next_ >= actions_.size() && pending_text_.empty(); }
    uint64_t last_frame() const { return actions_.empty() ? 0 : actions_.back().frame; }
    const std::vector<ScriptAction>& actions() const { return actions_; }

  private:
    std::vector<ScriptAction> actions_;  // sorted by frame, stable
    size_t next_ = 0;
    std::vector<std::string> pending_text_;
};

}  // namespace rt
