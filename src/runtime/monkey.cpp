// The random player: its gestures, its answers to dialogs and its record of the rooms.
#include "runtime/monkey.h"

#include <algorithm>
#include <string_view>

#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/system_services_overlay.h"

namespace rt {

Monkey::Monkey(uint64_t seed) : random_(seed) {}

DesktopAdverts::FaultSource Monkey::advert_faults() {
    return [this](AdvertFormat, bool show) {
        const bool fails = random_.random(1) < (show ? 1.0 / 7 : 1.0 / 5);
        if (fails) ++(show ? counts_.advert_show_faults : counts_.advert_load_faults);
        return fails;
    };
}

std::string Monkey::awkward_text() {
    using namespace std::string_view_literals;
    static constexpr std::string_view kPieces[] = {
        "",
        "Dino",
        "José Ñandú",
        "\xF0\x9F\xA6\x96\xF0\x9F\x94\xA5\xF0\x9F\x98\x80",  // emoji
        "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",      // joined by a zero-width joiner
        "\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8",                  // a flag
        "a\0b"sv,
        "\xC3",          // a sequence cut after its lead byte
        "\xE2\x82",      // the same, longer
        "\x80\x80\xBF",  // continuation bytes alone
        "\xC0\xAF",      // an overlong slash
        "\xED\xA0\x80",  // an encoded surrogate
        "\xFF\xFE\xFD",
        "               ",  // 15 spaces
        "  \t\n\r  ",
        "%s%n%x",
        "a&password=b",
        "'; DROP TABLE jugadores; --",
        "<b>nombre</b>",
        "123456789012345678901234567890",
    };
    constexpr int64_t kCount = int64_t(sizeof kPieces / sizeof kPieces[0]);
    std::string out;
    switch (random_.irandom_range(0, 5)) {
        case 0:  // empty
            break;
        case 1: {  // very long
            const int64_t n = random_.irandom_range(256, 5000);
            for (int64_t i = 0; i < n; ++i) out += char('a' + random_.irandom_range(0, 25));
            break;
        }
        case 2:  // with NULs
            out = std::string("Di\0no\0", 6);
            if (random_.irandom_range(0, 1)) out.insert(0, 1, '\0');
            break;
        case 3: {  // random bytes
            out.resize(size_t(random_.irandom_range(1, 40)));
            for (char& c : out) c = char(random_.irandom_range(0, 255));
            break;
        }
        default:  // pieces put together, cut anywhere (often inside a character)
            for (int64_t n = random_.irandom_range(1, 4); n > 0; --n)
                out += kPieces[random_.irandom_range(0, kCount - 1)];
            if (!out.empty() && random_.irandom_range(0, 2) == 0)
                out.resize(size_t(random_.irandom_range(0, int64_t(out.size()))));
            break;
    }
    return out;
}

void Monkey::plan_wait(uint64_t frames) {
    for (uint64_t i = 0; i < frames; ++i) steps_.push_back({Step::Wait});
}

void Monkey::plan_tap(double x, double y, int hold_frames) {
    steps_.push_back({Step::Down, x, y});
    plan_wait(uint64_t(std::max(0, hold_frames - 1)));
    steps_.push_back({Step::Up, x, y});
}

void Monkey::plan_drag(double x1, double y1, double x2, double y2, int frames) {
    steps_.push_back({Step::Down, x1, y1});
    for (int i = 1; i <= frames; ++i)
        steps_.push_back({Step::Move, x1 + (x2 - x1) * i / frames, y1 + (y2 - y1) * i / frames});
    steps_.push_back({Step::Up, x2, y2});
}

// A point inside the box of a live instance on screen, most often a control's when one is shown.
// Kinds tapped less often so far are chosen more often, so a screen's rarer controls get their
// share; boxes that fill half the screen (a background, a dim layer) are left to the random taps.
bool Monkey::pick_box(Engine& engine, double& x, double& y) {
    const bool controls_only = is_control_ && random_.random(1) < 0.8;
    return pick_in(engine, controls_only, x, y) || (controls_only && pick_in(engine, false, x, y));
}

bool Monkey::pick_in(Engine& engine, bool controls_only, double& x, double& y) {
    const View& v = engine.view();
    if (v.width <= 0 || v.height <= 0) return false;
    const double sx = kOverlayWidth / v.width, sy = kOverlayHeight / v.height;
    struct Target {
        overlay_ui::Rect r;
        const std::string* kind;
    };
    std::vector<Target> targets;
    for (Instance* i : engine.all<Instance>()) {
        if (controls_only && !is_control_(*i)) continue;
        if (!i->visible) continue;
        const Box b = i->bbox();
        if (b.empty()) continue;
        overlay_ui::Rect r{std::max(0.0, (b.left - v.x) * sx), std::max(0.0, (b.top - v.y) * sy),
                           std::min(kOverlayWidth, (b.right - v.x) * sx),
                           std::min(kOverlayHeight, (b.bottom - v.y) * sy)};
        const double area = (r.x2 - r.x1) * (r.y2 - r.y1);
        if (r.x2 - r.x1 < 2 || r.y2 - r.y1 < 2 || area > kOverlayWidth * kOverlayHeight / 2) continue;
        targets.push_back({r, &i->kind().name()});
    }
    if (targets.empty()) return false;
    std::map<std::string, std::vector<size_t>> by_kind;
    for (size_t i = 0; i < targets.size(); ++i) by_kind[*targets[i].kind].push_back(i);
    double total = 0;
    for (auto& [kind, list] : by_kind) total += 1.0 / double(1 + taps_by_kind_[kind]);
    double roll = random_.random(total);
    const std::vector<size_t>* chosen = &by_kind.begin()->second;
    for (auto& [kind, list] : by_kind) {
        roll -= 1.0 / double(1 + taps_by_kind_[kind]);
        if (roll < 0) {
            chosen = &list;
            break;
        }
    }
    const Target& t = targets[(*chosen)[size_t(random_.irandom_range(0, int64_t(chosen->size()) - 1))]];
    ++taps_by_kind_[*t.kind];
    const double w = t.r.x2 - t.r.x1, h = t.r.y2 - t.r.y1;
    x = t.r.x1 + w * random_.random_range(0.1, 0.9);
    y = t.r.y1 + h * random_.random_range(0.1, 0.9);
    return true;
}

namespace {

// How the random player plays for a while. It draws a mood at each room it enters and again every
// few thousand frames: pressing what is shown, playing a run (quick taps and swipes anywhere, hardly
// a control, so that a level is seen to its end), or a bit of everything. How likely each mood is,
// the odds of each gesture, in order, and the most frames between two gestures.
struct Mood {
    double likely;
    double tap, on_box, hold, drag, swipe, back;  // the rest: hands off for a while
    int64_t gap;
};
constexpr Mood kMoods[] = {
    {0.35, 0.60, 0.90, 0.08, 0.08, 0.10, 0.05, 40},  // pressing what is shown
    {0.40, 0.62, 0.02, 0.05, 0.03, 0.30, 0.0, 25},   // playing a run
    {0.25, 0.55, 0.75, 0.10, 0.12, 0.16, 0.03, 40},  // a bit of everything
};
constexpr uint64_t kMoodFrames = 5000;
constexpr int kMoodRun = 1;

}  // namespace

void Monkey::plan_on_game(Engine& engine) {
    auto anywhere = [&](double& x, double& y) {
        x = random_.random(kOverlayWidth);
        y = random_.random(kOverlayHeight);
    };
    // A new stay draws a new mood (its count of frames may already be past the last draw's).
    if (mood_ < 0 || mood_stay_ != entered_at_ || in_room_ < mood_since_ ||
        in_room_ - mood_since_ >= kMoodFrames) {
        mood_since_ = in_room_;
        mood_stay_ = entered_at_;
        double roll = random_.random(1);
        mood_ = 0;
        while (mood_ + 1 < int(std::size(kMoods)) && (roll -= kMoods[mood_].likely) >= 0) ++mood_;
        // Away from a run, playing as in one would leave a menu's controls untouched for ages; in a
        // run it is the likeliest, so that levels are seen to their end and not only paused.
        if (is_run_room_) {
            const bool en_partida = is_run_room_(room_);
            if (mood_ == kMoodRun && !en_partida)
                mood_ = random_.random(1) < 0.5 ? 0 : 2;
            else if (mood_ != kMoodRun && en_partida && random_.random(1) < 0.5)
                mood_ = kMoodRun;
        }
        // A room that holds it long (a level that starts over at each fall) gets its controls
        // pressed more.
        if (in_room_ >= 2 * kMoodFrames && random_.random(1) < 0.6) mood_ = 0;
    }
    const Mood& m = kMoods[mood_];
    double x, y;
    const double roll = random_.random(1);
    if (roll < m.tap) {  // a tap, on something shown or anywhere
        ++counts_.taps;
        if (random_.random(1) < m.on_box && pick_box(engine, x, y))
            ++counts_.taps_on_boxes;
        else
            anywhere(x, y);
        plan_tap(x, y, 1);
    } else if (roll < m.tap + m.hold) {
        ++counts_.holds;
        if (random_.random(1) >= m.on_box || !pick_box(engine, x, y)) anywhere(x, y);
        plan_tap(x, y, int(random_.irandom_range(2, 150)));
    } else if (roll < m.tap + m.hold + m.drag) {  // a drag, slow or fast
        ++counts_.drags;
        double x2, y2;
        if (random_.random(1) >= m.on_box || !pick_box(engine, x, y)) anywhere(x, y);
        anywhere(x2, y2);
        plan_drag(x, y, x2, y2, int(random_.irandom_range(2, 60)));
    } else if (roll < m.tap + m.hold + m.drag + m.swipe) {
        // A swipe: shooting is right and dropping through a platform down, so those come oftener.
        ++counts_.swipes;
        anywhere(x, y);
        const int64_t way = random_.irandom_range(0, 5);
        const double dx = way == 0 || way >= 4 ? 300 : way == 1 ? -300 : 0;
        const double dy = way == 2 || way == 5 ? 300 : way == 3 ? -300 : 0;
        plan_drag(x, y, x + dx, y + dy, 4);
    } else if (roll < m.tap + m.hold + m.drag + m.swipe + m.back) {
        ++counts_.backs;
        steps_.push_back({Step::Back});
    } else {  // hands off for a while: a run plays on, a countdown runs down
        plan_wait(uint64_t(random_.irandom_range(30, 400)));
    }
    plan_wait(uint64_t(random_.irandom_range(0, m.gap)));
}

// Over an advert, a dialog or the web view: its controls after a wait long enough for an advert's
// countdown to end about half the time, or a touch anywhere.
void Monkey::plan_on_overlay(const OverlayStack& overlays) {
    const std::vector<overlay_ui::Rect> controls = overlays.controls();
    plan_wait(uint64_t(random_.irandom_range(0, 450)));
    ++counts_.overlay_presses;
    if (!controls.empty() && random_.random(1) < 0.8) {
        const overlay_ui::Rect& r = controls[size_t(random_.irandom_range(0, int64_t(controls.size()) - 1))];
        plan_tap(random_.random_range(r.x1, r.x2), random_.random_range(r.y1, r.y2), 1);
    } else {
        plan_tap(random_.random(kOverlayWidth), random_.random(kOverlayHeight),
                 int(random_.irandom_range(1, 20)));
    }
}

void Monkey::answer_dialog(Dialogs& dialogs, DesktopDialogs* desktop) {
    const double roll = random_.random(1);
    if (roll < 0.55) {
        ++counts_.texts_answered;
        dialogs.answer(awkward_text());
    } else if (roll < 0.75 && desktop) {  // typed into the field, then Enter
        ++counts_.texts_typed;
        desktop->type_text(awkward_text());
        if (random_.irandom_range(0, 3) == 0) desktop->backspace();
        desktop->confirm();
    } else if (roll < 0.9) {
        ++counts_.texts_cancelled;
        dialogs.cancel();
    }
    // Otherwise the dialog's buttons get the touches.
}

void Monkey::feed(Engine& engine, OverlayStack& overlays, Dialogs* dialogs, DesktopDialogs* desktop) {
    if (dialogs && dialogs->text_input()) {
        if (dialog_due_ == 0) dialog_due_ = uint64_t(random_.irandom_range(1, 120));
        if (++dialog_wait_ >= dialog_due_) {
            dialog_wait_ = 0;
            dialog_due_ = 0;
            answer_dialog(*dialogs, desktop);
        }
    } else {
        dialog_wait_ = 0;
        dialog_due_ = 0;
    }

    const bool on_overlay = overlays.captures_input();
    // The screen changed under the finger (an advert came up, a dialog closed): it lets go there.
    if (next_step_ < steps_.size() && on_overlay != steps_on_overlay_) {
        if (pressed_) (steps_on_overlay_ ? overlays.input() : engine.input()).touch_up(last_x_, last_y_);
        pressed_ = false;
        steps_.clear();
        next_step_ = 0;
    }
    if (next_step_ >= steps_.size()) {
        steps_.clear();
        next_step_ = 0;
        steps_on_overlay_ = on_overlay;
        if (on_overlay)
            plan_on_overlay(overlays);
        else
            plan_on_game(engine);
    }
    const Step s = steps_[next_step_++];
    Input& in = steps_on_overlay_ ? overlays.input() : engine.input();
    switch (s.type) {
        case Step::Wait:
            break;
        case Step::Back:
            engine.input().back_key();
            break;
        case Step::Down:
            in.touch_down(s.x, s.y);
            pressed_ = true;
            break;
        case Step::Move:
            in.touch_move(s.x, s.y);
            break;
        case Step::Up:
            in.touch_up(s.x, s.y);
            pressed_ = false;
            break;
    }
    if (s.type == Step::Down || s.type == Step::Move) {
        last_x_ = s.x;
        last_y_ = s.y;
    }
}

void Monkey::observe(const Engine& engine) {
    ++frames_;
    const std::string& name = engine.room_name();
    if (name != room_) {
        room_ = name;
        // The share of each control counts from the entry: one pressed a thousand times in earlier
        // stays (the way back, a message's close) still gets its turn here.
        taps_by_kind_.clear();
        ++rooms_[room_].entries;
        in_room_ = 0;
        entered_at_ = frames_;
    }
    Stay& stay = rooms_[room_];
    ++in_room_;
    ++stay.frames;
    stay.longest = std::max(stay.longest, in_room_);
    if (in_room_ == kDeadEndFrames) dead_ends_.push_back({room_, entered_at_});
}

void Monkey::restarted() {
    ++restarts_;
    room_.clear();
    in_room_ = 0;
    steps_.clear();
    next_step_ = 0;
    pressed_ = false;
}

void Monkey::write_report(std::ostream& out, const std::vector<std::string>& all_rooms) const {
    out << "frames " << frames_ << "\n";
    out << "restarts " << restarts_ << "\n";
    std::map<std::string, Stay> listed = rooms_;
    for (const std::string& r : all_rooms) listed.try_emplace(r);
    for (const auto& [name, s] : listed)
        out << "room " << name << " entries " << s.entries << " frames " << s.frames << " longest "
            << s.longest << "\n";
    for (const DeadEnd& d : dead_ends_) out << "dead_end " << d.room << " entered_at " << d.entered << "\n";
    const Counts& c = counts_;
    out << "gestures taps " << c.taps << " on_boxes " << c.taps_on_boxes << " holds " << c.holds << " drags "
        << c.drags << " swipes " << c.swipes << " backs " << c.backs << "\n";
    out << "dialogs answered " << c.texts_answered << " typed " << c.texts_typed << " cancelled "
        << c.texts_cancelled << " overlay_presses " << c.overlay_presses << "\n";
    out << "advert_faults loads " << c.advert_load_faults << " shows " << c.advert_show_faults << "\n";
}

}  // namespace rt
