// Built-in motion, leaving the room, collision boxes and queries, collision events, animation.
#include <gtest/gtest.h>

#include "runtime/engine.h"

namespace {

using rt::Engine;
using rt::Instance;

// Sets up an empty room and three sprites. The box16 sprite has its origin at the top left corner,
// feet has it at the bottom centre with a box narrower than the image, and anim is the only one
// with a speed. Box edges are given as the last pixel inside, so 0 to 15 is a box 16 wide.
struct World : ::testing::Test {
    Engine engine;
    rt::AssetId box16 = 0, foot = 0, anim = 0;
    void SetUp() override {
        box16 = engine.assets().add_sprite({"box16", 1, 16, 16, 0, 0, 0, 0, 15, 15, 0});
        foot = engine.assets().add_sprite({"feet", 1, 16, 24, 8, 24, 2, 0, 13, 23, 0});
        anim = engine.assets().add_sprite({"anim", 4, 8, 8, 0, 0, 0, 0, 7, 7, 30});
        rt::RoomDef r;
        r.name = "r";
        engine.add_room(r);
        engine.start("r");
    }
};

class Solid : public Instance {
    RT_KIND(Solid, Instance)
};
// Derives from Solid so that queries and collision events for Solid have to find platforms too.
class Platform : public Solid {
    RT_KIND(Platform, Solid)
};
class Coin : public Instance {
    RT_KIND(Coin, Instance)
};
class Collector : public Instance {
    RT_KIND(Collector, Instance)
    RT_COLLIDES_WITH(Coin, Solid)
public:
    int coins = 0, solids = 0;
    // Called for both kinds named above. Destroying the coin here must keep it from being counted
    // again in later steps.
    void on_collision(Instance& other) override {
        if (other.is<Coin>()) {
            ++coins;
            other.destroy();
        } else {
            ++solids;
        }
    }
};

// Pins the order within a frame: the step event sees the old position, then gravity is added to
// the speed and the speed to the position, and the end step event sees the result. The second
// frame moves by 0.6, so y goes from 100.3 to 100.9.
TEST_F(World, GravityThenPositionBetweenStepAndEndStep) {
    struct Faller : Instance {
        double seen_in_step = -1, seen_in_end = -1;
        void on_step() override { seen_in_step = y; }
        void on_end_step() override { seen_in_end = y; }
    };
    auto& f = engine.create<Faller>(0, 100);
    f.gravity = 0.3;
    engine.step_frame();
    EXPECT_DOUBLE_EQ(f.seen_in_step, 100);
    EXPECT_DOUBLE_EQ(f.seen_in_end, 100.3);
    EXPECT_DOUBLE_EQ(f.yprevious, 100);
    engine.step_frame();
    EXPECT_NEAR(f.y, 100.9, 1e-9);
    EXPECT_NEAR(f.vspeed(), 0.6, 1e-9);
}

// Speed with direction and the two components describe the same motion, so setting one must update
// the other. With components -4 and -3 the speed is 5. Once the horizontal part is 0, only upward
// motion is left, and y grows downwards, so the direction is 90.
TEST_F(World, SpeedAndDirectionStayInStepWithComponents) {
    auto& m = engine.create<Instance>(50, 50);
    m.set_direction(180);
    m.set_speed(4);
    EXPECT_DOUBLE_EQ(m.hspeed(), -4);
    EXPECT_DOUBLE_EQ(m.vspeed(), 0);
    m.set_vspeed(-3);
    EXPECT_DOUBLE_EQ(m.speed(), 5);
    m.set_hspeed(0);
    EXPECT_DOUBLE_EQ(m.direction(), 90);
    m.set_speed(0);
    m.friction = 1;
    // Friction is taken off before the move: 2.5 becomes 1.5 and x goes from 50 to 51.5. The next
    // steps give 0.5 and then 0, where subtracting a full 1 would have turned the motion round.
    m.set_hspeed(2.5);
    engine.step_frame();
    EXPECT_DOUBLE_EQ(m.x, 51.5);
    engine.step_frame();
    engine.step_frame();
    EXPECT_DOUBLE_EQ(m.hspeed(), 0);  // friction stops at 0, never reverses
}

TEST_F(World, OutsideRoomFiresOnceWhenTheBoxLeaves) {
    struct Leaver : Instance {
        int outs = 0;
        void on_outside_room() override { ++outs; }
    };
    auto& l = engine.create<Leaver>(10, 10);
    l.sprite_index = box16;
    l.set_hspeed(-4);
    // The right edge starts at 26 and moves 4 to the left each frame, so the box is fully outside
    // after 7 frames, at -2. The other 3 frames would show a repeated event.
    for (int i = 0; i < 10; ++i) engine.step_frame();
    EXPECT_EQ(l.outs, 1);
}

TEST_F(World, BoxesComeFromOriginBboxAndScale) {
    auto& p = engine.create<Instance>(100, 200);
    p.sprite_index = foot;
    // The origin is at (8, 24) in the image, so left is 100 - 8 + 2 = 94. The right edge gets one
    // more for its last pixel: 100 - 8 + 13 + 1 = 106.
    rt::Box b = p.bbox();
    EXPECT_DOUBLE_EQ(b.left, 94);
    EXPECT_DOUBLE_EQ(b.right, 106);
    EXPECT_DOUBLE_EQ(b.top, 176);
    EXPECT_DOUBLE_EQ(b.bottom, 200);
    // A negative scale mirrors the box around the origin. The offsets -6 and 6 become 12 and -12,
    // and the edges have to be swapped so that left stays below right.
    p.image_xscale = -2;
    b = p.bbox();
    EXPECT_DOUBLE_EQ(b.left, 88);
    EXPECT_DOUBLE_EQ(b.right, 112);
    // Without a sprite the box is empty, so a query at the instance's exact position finds
    // nothing.
    auto& none = engine.create<Instance>(0, 0);
    EXPECT_TRUE(none.bbox().empty());
    EXPECT_EQ(engine.collision_point<Instance>(0, 0), nullptr);
}

// The platform covers x from 32 to 48 and y from 200 to 216. The queried rectangle includes its
// far edges, but a box doesn't include its own right and bottom ones, so a rectangle ending at 32
// touches the platform and one starting at 48 misses it.
TEST_F(World, RectangleAndPointQueries) {
    auto& ground = engine.create<Solid>(0, 320);
    ground.sprite_index = box16;
    ground.image_xscale = 14;  // 224 wide
    auto& plat = engine.create<Platform>(32, 200);
    plat.sprite_index = box16;
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        Instance* first_solid;
        Instance* platform;
    };
    const Case cases[] = {
        {"feet on the ground top edge", 92, 320, 108, 321, &ground, nullptr},
        {"one unit above the ground touches it (closed rectangle)", 92, 319, 108, 320, &ground, nullptr},
        {"just above the ground", 92, 318, 108, 319.9, nullptr, nullptr},
        {"platform found through its parent kind", 30, 205, 34, 206, &plat, &plat},
        {"right edge of the platform is outside its box", 48, 205, 60, 206, nullptr, nullptr},
        {"left edge of the platform is inside", 20, 205, 32, 206, &plat, &plat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.collision_rect<Solid>(c.x1, c.y1, c.x2, c.y2), c.first_solid);
        EXPECT_EQ(engine.collision_rect<Platform>(c.x1, c.y1, c.x2, c.y2), c.platform);
    }
    EXPECT_EQ(engine.collision_rect_all<Solid>(0, 0, 500, 500).size(), 2u);
    EXPECT_EQ(engine.collision_point<Solid>(32, 200), &plat);
    EXPECT_EQ(engine.collision_point<Solid>(48, 200), nullptr);
    // The point lies beside the box at a height within it, so only the horizontal gap counts: 51 -
    // 48 = 3.
    EXPECT_DOUBLE_EQ(plat.bbox().distance_to(51, 204), 3);
    EXPECT_DOUBLE_EQ(plat.bbox().distance_to(40, 210), 0);
    auto& mover = engine.create<Instance>(0, 0);
    mover.sprite_index = box16;
    // Asks as if the mover stood at the given place. At y 190 its box reaches down to 206 and
    // overlaps the platform's top at 200, while at y 184 it ends exactly at 200.
    EXPECT_EQ(engine.place_meeting<Solid>(mover, 40, 190), &plat);
    EXPECT_EQ(engine.place_meeting<Solid>(mover, 40, 184), nullptr);  // only abutting
}

TEST_F(World, CollisionEventsForNamedKindsAndDestroyedOthersStop) {
    auto& p = engine.create<Collector>(0, 0);
    p.sprite_index = box16;
    // The coins at x 0, 4 and 8 all overlap the collector's box, so three events have to arrive in
    // a single step although each one destroys its coin.
    for (int i = 0; i < 3; ++i) engine.create<Coin>(4.0 * i, 4).sprite_index = box16;
    engine.create<Coin>(100, 100).sprite_index = box16;
    // The collector names Solid, not Platform, so this collision has to be found through the
    // parent kind.
    engine.create<Platform>(8, 8).sprite_index = box16;
    engine.step_frame();
    EXPECT_EQ(p.coins, 3);
    EXPECT_EQ(p.solids, 1);
    engine.step_frame();
    EXPECT_EQ(p.coins, 3);
    EXPECT_EQ(engine.count<Coin>(), 1);
}

TEST_F(World, AnimationAdvancesBySpriteSpeedAndReportsTheWrap) {
    struct Anim : Instance {
        int ends = 0;
        void on_animation_end() override { ++ends; }
    };
    auto& a = engine.create<Anim>(0, 0);
    a.sprite_index = anim;  // 4 frames at 30 fps in a 60 fps room: half a frame per step
    // Seven steps of half a frame give 3.5, still within the 4 frames. The eighth reaches 4, which
    // wraps to 0 and reports the end once.
    for (int i = 0; i < 7; ++i) engine.step_frame();
    EXPECT_DOUBLE_EQ(a.image_index, 3.5);
    EXPECT_EQ(a.ends, 0);
    engine.step_frame();
    EXPECT_DOUBLE_EQ(a.image_index, 0);
    EXPECT_EQ(a.ends, 1);
    auto& still = engine.create<Anim>(0, 0);
    still.sprite_index = box16;  // fps 0: never animated by the runtime
    engine.step_frame();
    EXPECT_DOUBLE_EQ(still.image_index, 0);
}

}  // namespace
