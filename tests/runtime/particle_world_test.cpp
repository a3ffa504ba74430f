// Particle systems: bursts inside the emitter's region, motion, gravity, life and alpha over life.
#include "runtime/particle_world.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/graphics_null.h"
#include "runtime/random.h"

namespace {

// Keeps the arguments of each draw_sprite call so a test can compare them. Calls pile up across
// draws until the test clears them.
struct Recorder : rt::NullGraphics {
    struct Call {
        double frame, x, y, xs, ys, alpha;
    };
    std::vector<Call> calls;
    void draw_sprite(rt::AssetId, double frame, double x, double y, double xs, double ys, double, int,
                     double alpha) override {
        calls.push_back({frame, x, y, xs, ys, alpha});
    }
};

// Members initialise in declaration order, and that order matters: world takes a pointer to
// assets, and em is created inside sys. Each test gets a new fixture, so ids and the random seed
// start afresh.
struct Particles : ::testing::Test {
    rt::Assets assets;
    rt::Random random{7};
    rt::ParticleWorld world{&assets, 60};
    rt::AssetId spr = assets.add_sprite({"p", 4, 2, 2, 1, 1, 0, 0, 1, 1, 30});
    rt::ParticleSystemId sys = world.create_system(0, false);
    rt::EmitterId em = world.create_emitter(sys);
};

TEST_F(Particles, BurstIsBornInsideTheRegionAndLivesItsLife) {
    rt::ParticleType t;
    t.sprite = spr;
    // Equal minimum and maximum leave no random spread, so all 40 particles die on the same
    // update.
    t.life_min = t.life_max = 10;
    world.emitter_region(sys, em, 100, 200, 50, 60);
    world.burst(sys, em, world.create_type(t), 40);
    EXPECT_EQ(world.count(sys), 40);
    world.update(random);
    ASSERT_EQ(world.particles(sys)->size(), 40u);
    for (auto& p : *world.particles(sys)) {
        EXPECT_GE(p.x, 100);
        EXPECT_LE(p.x, 200);
        EXPECT_GE(p.y, 50);
        EXPECT_LE(p.y, 60);
    }
    // One update has already run above, so this loop brings the total to ten; the eleventh, below,
    // removes the particles.
    for (int f = 2; f <= 10; ++f) world.update(random);
    EXPECT_EQ(world.count(sys), 40);  // drawn in ten frames
    world.update(random);
    EXPECT_EQ(world.count(sys), 0);
}

TEST_F(Particles, MotionGravityAlphaAndFrames) {
    rt::ParticleType t;
    t.sprite = spr;
    t.dir_min = t.dir_max = 0;  // to the right
    t.speed_min = t.speed_max = 2;
    t.gravity = 1;  // down (270)
    t.life_min = t.life_max = 5;
    t.alpha_start = 1;
    t.alpha_end = 0;
    t.xscale = t.yscale = 5;
    // A region of zero size pins the birth point to (10, 20), which makes the positions below
    // exact.
    world.emitter_region(sys, em, 10, 10, 20, 20);
    world.burst(sys, em, world.create_type(t), 1);
    Recorder g;
    std::vector<Recorder::Call> seen;
    for (int f = 0; f < 5; ++f) {
        world.update(random);
        // Without this, the size check below would count earlier frames' draws too.
        g.calls.clear();
        world.draw(sys, g);
        ASSERT_EQ(g.calls.size(), 1u);
        seen.push_back(g.calls[0]);
    }
    // First frame: moved by its speed only; then gravity bends it down (y grows).
    EXPECT_DOUBLE_EQ(seen[0].x, 12);
    EXPECT_DOUBLE_EQ(seen[0].y, 20);
    // Two steps of 2 from x = 10; gravity adds its first unit to y, 20 to 21.
    EXPECT_NEAR(seen[1].x, 14, 1e-9);
    EXPECT_NEAR(seen[1].y, 21, 1e-9);
    EXPECT_GT(seen[4].y, seen[3].y);
    // Alpha falls evenly over the five draws: 1, 0.75, 0.5, 0.25, 0.
    EXPECT_DOUBLE_EQ(seen[0].alpha, 1);
    EXPECT_DOUBLE_EQ(seen[4].alpha, 0);
    EXPECT_DOUBLE_EQ(seen[2].alpha, 0.5);
    EXPECT_EQ(seen[0].xs, 5);
    // The sprite animates at its own 30 fps in a 60 fps room: half a frame a step.
    EXPECT_DOUBLE_EQ(seen[2].frame, 1);
}

TEST_F(Particles, BadIdsAreIgnoredAndClearEmpties) {
    rt::ParticleType t;
    t.sprite = spr;
    auto type = world.create_type(t);
    // Each of these three bursts has one bad id, emitter, system or type in turn, with the other
    // two valid.
    world.burst(sys, 5, type, 3);
    world.burst(9, em, type, 3);
    world.burst(sys, em, 99, 3);
    EXPECT_EQ(world.count(sys), 0);
    world.burst(sys, em, type, 3);
    world.update(random);
    world.clear(sys);
    EXPECT_EQ(world.count(sys), 0);
}

}  // namespace
