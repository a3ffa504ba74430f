// Gestures from raw touches: tap against drag, the drag threshold, flicks, targets, held state.
#include <gtest/gtest.h>

#include "runtime/engine.h"

namespace {

using rt::Gesture;
using rt::GestureType;

// Every test starts with one empty room and one listener with a 20 x 20 box at (100, 100). Touches
// are given in overlay units, five to a room unit, so a touch at 550 lands at 110 in the room, in
// the middle of that box.
struct Touches : ::testing::Test {
    rt::Engine engine;
    // Keeps the gestures sent to everyone apart from those aimed at its own box. It has no handler
    // for dragging on its own box, so own shows a drag's start and end but not the moves between
    // them.
    struct Listener : rt::Instance {
        std::vector<Gesture> global, own;
        void on_global_tap(const Gesture& g) override { global.push_back(g); }
        void on_global_drag_start(const Gesture& g) override { global.push_back(g); }
        void on_global_dragging(const Gesture& g) override { global.push_back(g); }
        void on_global_drag_end(const Gesture& g) override { global.push_back(g); }
        void on_global_flick(const Gesture& g) override { global.push_back(g); }
        void on_tap(const Gesture& g) override { own.push_back(g); }
        void on_drag_start(const Gesture& g) override { own.push_back(g); }
        void on_drag_end(const Gesture& g) override { own.push_back(g); }
    };
    Listener* l = nullptr;
    void SetUp() override {
        auto box = engine.assets().add_sprite({"b", 1, 20, 20, 0, 0, 0, 0, 19, 19, 0});
        rt::RoomDef r;
        r.name = "r";
        engine.add_room(r);
        engine.start("r");
        l = &engine.create<Listener>(100, 100);
        l->sprite_index = box;  // room box 100..120 = overlay 500..600
    }
    std::vector<GestureType> types(const std::vector<Gesture>& gs) {
        std::vector<GestureType> t;
        for (auto& g : gs) t.push_back(g.type);
        return t;
    }
};

TEST_F(Touches, ShortStillTouchIsATapInRoomAndOverlayUnits) {
    engine.input().touch_down(550, 550);
    engine.input().touch_up(550, 550);  // both between two frames: the release waits a frame
    engine.step_frame();
    EXPECT_TRUE(engine.input().held());
    EXPECT_TRUE(engine.input().began());
    EXPECT_TRUE(l->global.empty());
    engine.step_frame();
    EXPECT_TRUE(engine.input().ended());
    ASSERT_EQ(types(l->global), std::vector<GestureType>{GestureType::Tap});
    // 550 overlay units divided by 5 give 110 in the room, while gui_y keeps the overlay value.
    EXPECT_DOUBLE_EQ(l->global[0].x, 110);
    EXPECT_DOUBLE_EQ(l->global[0].gui_y, 550);
    EXPECT_EQ(l->own.size(), 1u);  // the tap lay on its box
}

// The touch starts at 100 and moves in steps around the threshold t. At t * 0.9 nothing is sent,
// at t + 10 the drag starts, at t + 210 a dragging event follows, and the release another 200
// units on gives the drag's end and then a flick.
TEST_F(Touches, MovementPastTheThresholdIsADragWithDeltasAndAFlickWhenFast) {
    // Read from the engine so that the moves below stay just under and just over it, whatever its
    // default is.
    const double t = engine.input().drag_threshold_units();
    engine.input().touch_down(100, 1000);
    engine.step_frame();
    engine.input().touch_move(100 + t * 0.9, 1000);  // under the threshold: nothing yet
    engine.step_frame();
    EXPECT_TRUE(l->global.empty());
    engine.input().touch_move(100 + t + 10, 1000);
    engine.step_frame();
    engine.input().touch_move(100 + t + 210, 1000);
    engine.step_frame();
    engine.input().touch_up(100 + t + 410, 1000);
    engine.step_frame();
    EXPECT_EQ(types(l->global), (std::vector<GestureType>{GestureType::DragStart, GestureType::Dragging,
                                                          GestureType::DragEnd, GestureType::Flick}));
    // Deltas are in room units and cover one frame: from t + 10 to t + 210 is 200 overlay units,
    // or 40 in the room.
    EXPECT_NEAR(l->global[1].dx, 200.0 / 5, 1e-9);
    EXPECT_TRUE(l->global[2].is_flick);
    EXPECT_TRUE(l->own.empty());  // it began outside the listener's box
}

// The fast first move of 150 units starts the drag, but a still frame and a move of a single unit
// come before the release. The flick is judged by the speed near the end, so the early jump must
// not count.
TEST_F(Touches, SlowReleaseIsADragEndWithoutFlick) {
    engine.input().touch_down(550, 550);
    engine.step_frame();
    engine.input().touch_move(700, 550);
    engine.step_frame();
    engine.step_frame();  // held still
    engine.input().touch_move(701, 550);
    engine.step_frame();
    engine.input().touch_up(701, 550);
    engine.step_frame();
    // A flick event comes after the drag's end, as in the fast case, so finding the drag's end
    // last also shows that no flick was sent.
    ASSERT_EQ(l->global.back().type, GestureType::DragEnd);
    EXPECT_FALSE(l->global.back().is_flick);
    // Drag events go to the box where the touch began even after the finger left it.
    EXPECT_EQ(types(l->own), (std::vector<GestureType>{GestureType::DragStart, GestureType::DragEnd}));
}

// With the engine's default screen settings 0.05 inches come to 20 units, which is 400 units to
// the inch.
TEST_F(Touches, ThresholdInInches) {
    engine.input().set_drag_threshold_inches(0.05);
    EXPECT_DOUBLE_EQ(engine.input().drag_threshold_units(), 20);
}

// The tap at (50, 50) is (10, 10) in the room and hits the pausing instance's box. Its own handler
// must run before the global ones, because only then is the listener already inactive when the
// global tap would reach it.
TEST_F(Touches, TapOnAButtonThatPausesEveryoneReachesNoGlobalHandler) {
    struct Pause : rt::Instance {
        void on_tap(const Gesture&) override { engine().deactivate_all(this); }
    };
    auto& p = engine.create<Pause>(0, 0);
    p.sprite_index = l->sprite_index;  // room box 0..20
    engine.input().touch_down(50, 50);
    engine.step_frame();
    engine.input().touch_up(50, 50);
    engine.step_frame();
    EXPECT_TRUE(l->global.empty());
}

}  // namespace
