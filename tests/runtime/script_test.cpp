// Runner scripts: parsing, timing of the touches they make, errors.
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "runtime/script.h"

namespace {

// Each line expands into a press, its moves and a release. The tap at frame 3 is released at frame
// 4, the 5-frame hold at 10 ends at 15, and the swipe at 20 ends at 25. The back line stands last
// in the text yet takes effect at frame 2, so lines need not be in frame order.
TEST(InputScript, ActionsBecomeTimedTouches) {
    rt::InputScript s;
    ASSERT_FALSE(s.parse("# comment\n"
                         "3 tap 540 960\n"
                         "10 hold 100 200 5\n"
                         "20 swipe right\n"
                         "30 text Ñandú Dino\n"
                         "2 back\n"));
    rt::Engine e;
    rt::RoomDef r;
    r.name = "r";
    e.add_room(r);
    e.start("r");
    std::vector<std::string> answered;
    bool dialog_open = false;
    // Returning false tells the script that no dialog took the text, so it keeps the line and
    // offers it again on a later frame.
    auto answer = [&](const std::string& t) {
        if (!dialog_open) return false;
        answered.push_back(t);
        return true;
    };
    std::vector<uint64_t> began, ended, backs;
    int taps = 0;
    for (uint64_t f = 1; f <= 40; ++f) {
        // The text is due at frame 30 but is turned down until the dialog opens at 35. The loop
        // runs to 40 so that a second delivery would show up in the list.
        if (f == 35) dialog_open = true;
        // The script is fed before the frame is stepped, which is why a touch for frame 3 is seen
        // as begun in frame 3.
        s.feed(f, e.input(), answer);
        e.step_frame();
        if (e.input().began()) began.push_back(f);
        if (e.input().ended()) ended.push_back(f);
        if (e.input().back_pressed()) backs.push_back(f);
        for (auto& g : e.input().gestures()) taps += g.type == rt::GestureType::Tap;
    }
    EXPECT_EQ(began, (std::vector<uint64_t>{3, 10, 20}));
    EXPECT_EQ(ended, (std::vector<uint64_t>{4, 15, 25}));
    EXPECT_EQ(backs, (std::vector<uint64_t>{2}));
    EXPECT_EQ(taps, 2);  // the swipe is a drag
    EXPECT_EQ(answered, (std::vector<std::string>{"Ñandú Dino"}));
    EXPECT_TRUE(s.finished());
}

TEST(InputScript, LongestDragAndLastFrameAreKept) {
    rt::InputScript s;
    ASSERT_FALSE(s.parse("1 drag 0 0 100000 0 100000\n18446744073709551614 tap 5 5\n"));
    // The drag makes one press, 100,000 moves and one release, which is 100,002 entries. The tap
    // adds two more.
    ASSERT_EQ(s.actions().size(), 100'002u + 2u);
    EXPECT_EQ(s.actions()[100'001].frame, 100'002u);
    EXPECT_DOUBLE_EQ(s.actions()[50'000].x, 50'000);
    // The tap is pressed at the largest frame number less one, so its release lands exactly on the
    // largest and still fits.
    EXPECT_EQ(s.actions().back().frame, UINT64_MAX);
}

// Parsing returns a message on failure and an empty optional on success. Blank lines count towards
// the line number, as the second case shows.
TEST(InputScript, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 tap 10\n", "line 1: tap X Y"},
        {"\n0 back\n", "line 2: expected a frame number from 1 up"},
        {"5 jump\n", "line 1: unknown action 'jump'"},
        {"5 swipe sideways\n", "line 1: swipe right|left|up|down"},
        {"5 drag 1 2 3 4 0\n", "line 1: drag X1 Y1 X2 Y2 FRAMES"},
        // Lengths that were cast to integers they do not fit, or a drag of a billion moves.
        {"1 hold 5 5 1e30\n", "line 1: hold X Y FRAMES"},
        {"1 hold 5 5 nan\n", "line 1: hold X Y FRAMES"},
        {"1 hold 5 5 2.5\n", "line 1: hold X Y FRAMES"},
        {"60 drag 100 980 9000 1  9000000000000000000000000060\n", "line 1: drag X1 Y1 X2 Y2 FRAMES"},
        {"1 drag 0 0 5 5 1000000000\n", "line 1: drag X1 Y1 X2 Y2 FRAMES"},
        // Coordinates the touch model cannot place.
        {"1 tap nan 5\n", "line 1: tap X Y"},
        {"1 drag 0 0 inf 5 3\n", "line 1: drag X1 Y1 X2 Y2 FRAMES"},
        // A release that would come before its press, its frame number wrapped round.
        {"18446744073709551615 tap 1 1\n", "line 1: the action ends past the last frame number"},
        {"18446744073709551000 hold 1 1 1000\n", "line 1: the action ends past the last frame number"},
        {"18446744073709551613 swipe up\n", "line 1: the action ends past the last frame number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rt::InputScript s;
        auto err = s.parse(c.text);
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(*err, c.message);
    }
}

}  // namespace
