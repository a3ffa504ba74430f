// Input script parsing and playback.
#include "runtime/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "runtime/text_lines.h"

namespace rt {
namespace {

// Turns a text script into a list of timed touches, back presses and text answers, and plays them
// into the input as frames go by. parse() expands each line into raw actions, sorts them by frame
// and resets playback. feed() walks that list with a cursor that only a new parse rewinds, so it
// expects frame numbers that do not go back. Text answers pass through a queue of their own, since
// a dialog may open later than the frame they were written for.
ScriptAction make(ScriptAction::Type t, uint64_t f, double x = 0, double y = 0) {
    ScriptAction a{t, f, x, y, {}};
    return a;
}

}  // namespace

std::optional<std::string> InputScript::load_file(const std::string& path) {
    auto text = read_text_file(path);
    if (!text) return "cannot open script " + path;
    return parse(*text);
}

// Actions gather in a local list that replaces actions_ only after the last line has passed, so a
// bad line leaves an earlier script and its position untouched.
std::optional<std::string> InputScript::parse(std::string_view text) {
    std::vector<ScriptAction> out;
    int line_no = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline empties the text, which ends the loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of an editor.
        ++line_no;
        auto fail = [&](const std::string& why) { return "line " + std::to_string(line_no) + ": " + why; };
        auto w = split_words(line);
        if (w.empty() || w[0][0] == '#') continue;
        uint64_t f = 0;
        if (!parse_number(w[0], f) || f < 1) return fail("expected a frame number from 1 up");
        if (w.size() < 2) return fail("missing action");
        std::string_view act = w[1];
        // The frame number and the action take the first two words, hence n + 2. It has to pass
        // before the argument words are read.
        auto need = [&](size_t n) { return w.size() == n + 2; };
        double a[4]{};
        // Coordinates are finite numbers; a NaN or an infinity would reach the touch model.
        auto nums = [&](size_t n) {
            for (size_t i = 0; i < n; ++i)
                if (!parse_number(w[i + 2], a[i]) || !std::isfinite(a[i])) return false;
            return true;
        };
        // FRAMES is a whole number from 1 up to `max`.
        uint64_t frames = 0;
        // Also leaves the parsed number in `frames`; `i` counts from the first argument, so
        // count(2, ...) reads w[4].
        auto count = [&](size_t i, uint64_t max) {
            return parse_number(w[i + 2], frames) && frames >= 1 && frames <= max;
        };
        // The action's last touch, `length` frames after FRAME, must still have a frame number.
        auto fits = [&](uint64_t length) { return length <= UINT64_MAX - f; };
        constexpr const char* kPastTheEnd = "the action ends past the last frame number";
        if (act == "tap") {
            if (!need(2) || !nums(2)) return fail("tap X Y");
            // A tap on the largest frame number would have no frame left for its release.
            if (!fits(1)) return fail(kPastTheEnd);
            out.push_back(make(ScriptAction::Down, f, a[0], a[1]));
            out.push_back(make(ScriptAction::Up, f + 1, a[0], a[1]));
        } else if (act == "hold") {
            if (!need(3) || !nums(2) || !count(2, UINT64_MAX)) return fail("hold X Y FRAMES");
            // Checked before the sum is made: f + frames could wrap to a small number and sort the
            // release ahead of the press.
            if (!fits(frames)) return fail(kPastTheEnd);
            out.push_back(make(ScriptAction::Down, f, a[0], a[1]));
            out.push_back(make(ScriptAction::Up, f + frames, a[0], a[1]));
        } else if (act == "drag" || act == "swipe") {
            double x1, y1, x2, y2;
            uint64_t n;
            if (act == "drag") {
                // A drag is one move a frame: its length is bounded by what a script can hold.
                if (!need(5) || !nums(4) || !count(4, kMaxDragFrames)) return fail("drag X1 Y1 X2 Y2 FRAMES");
                x1 = a[0], y1 = a[1], x2 = a[2], y2 = a[3], n = frames;
            } else {
                if (!need(1)) return fail("swipe right|left|up|down");
                // Both ends start at the centre and one coordinate is then shifted: "right" runs
                // from (540, 960) to (840, 960), 75 units a frame.
                x1 = kOverlayWidth / 2, y1 = kOverlayHeight / 2, x2 = x1, y2 = y1, n = 4;
                if (w[2] == "right")
                    x2 += 300;
                else if (w[2] == "left")
                    x2 -= 300;
                else if (w[2] == "up")
                    y2 -= 300;
                else if (w[2] == "down")
                    y2 += 300;
                else
                    return fail("swipe right|left|up|down");
            }
            if (!fits(n + 1)) return fail(kPastTheEnd);
            out.push_back(make(ScriptAction::Down, f, x1, y1));
            // Starts at 1 because the press already covers the start point. A drag at frame 10
            // from x 0 to 100 over 4 frames presses at 10, moves to 25, 50, 75 and 100 at frames
            // 11 to 14, and releases at 15.
            for (uint64_t i = 1; i <= n; ++i) {
                const double di = double(i), dn = double(n);
                out.push_back(
                    make(ScriptAction::Move, f + i, x1 + (x2 - x1) * di / dn, y1 + (y2 - y1) * di / dn));
            }
            out.push_back(make(ScriptAction::Up, f + n + 1, x2, y2));
        } else if (act == "back") {
            if (!need(0)) return fail("back takes no arguments");
            out.push_back(make(ScriptAction::Back, f));
        } else if (act == "text") {
            // The rest of the line after "text " is the answer, spaces included.
            size_t pos = line.find("text");
            std::string rest(line.substr(pos + 4));
            // Only one separator is dropped, so further leading spaces belong to the answer, which
            // may also be empty.
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
            while (!rest.empty() && rest.back() == '\r') rest.pop_back();
            ScriptAction t = make(ScriptAction::Text, f);
            t.text = rest;
            out.push_back(t);
        } else {
            return fail("unknown action '" + std::string(act) + "'");
        }
    }
    // Lines may come in any frame order, and long actions may overlap later lines. Stability keeps
    // actions of the same frame in script order.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    actions_ = std::move(out);
    next_ = 0;
    pending_text_.clear();
    return std::nullopt;
}

// Delivers everything due up to `frame`, so a call that skips some frames catches up instead of
// losing touches.
void InputScript::feed(uint64_t frame, Input& input,
                       const std::function<bool(const std::string&)>& answer_text) {
    while (next_ < actions_.size() && actions_[next_].frame <= frame) {
        const auto& a = actions_[next_++];
        switch (a.type) {
            case ScriptAction::Down:
                input.touch_down(a.x, a.y);
                break;
            case ScriptAction::Move:
                input.touch_move(a.x, a.y);
                break;
            case ScriptAction::Up:
                input.touch_up(a.x, a.y);
                break;
            case ScriptAction::Back:
                input.back_key();
                break;
            case ScriptAction::Text:
                pending_text_.push_back(a.text);
                break;
        }
    }
    // Answers leave in script order and are erased only once accepted. A refusal stops the loop
    // and keeps the answer at the front for the next call, as does an empty answer_text.
    while (!pending_text_.empty() && answer_text && answer_text(pending_text_.front()))
        pending_text_.erase(pending_text_.begin());
}

}  // namespace rt
