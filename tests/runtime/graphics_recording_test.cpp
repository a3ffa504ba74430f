// The recording renderer: one frame's draws in order, with their layer, their parameters and the
// draw state they were asked with.
#include "runtime/graphics_recording.h"

#include <gtest/gtest.h>

namespace {

using Layer = rt::RecordingGraphics::Layer;

// One world sprite, two overlay texts and a circle are recorded and read back after the frame has
// ended. The sprite and the coloured text pass their own alpha, while the plain text takes colour
// and alpha from the state set just before it, and the circle takes its colour from there.
TEST(RecordingGraphics, KeepsOneFrameOfDrawsWithTheirLayerAndState) {
    rt::RecordingGraphics g;
    g.begin_world(rt::View{}, 0);
    g.draw_sprite(3, 1, 10, 20, 2, 2, 45, 255, 0.5);
    g.begin_overlay();
    g.state.colour = 65535;
    g.state.alpha = 0.25;
    g.state.halign = rt::HAlign::Center;
    g.draw_text(540, 960, "Hola", 1, 1, 0, -1, 300);
    g.draw_text_colour(1, 2, "a", 0.5, 0.5, 20, -1, -1, {1, 2, 3, 4}, 0.75);
    g.draw_circle(960, 540, 10, false);
    g.end_frame();

    ASSERT_EQ(g.sprites.size(), 1u);
    EXPECT_EQ(g.sprites[0].layer, Layer::World);
    EXPECT_EQ(g.sprites[0].angle, 45);
    EXPECT_EQ(g.sprites[0].alpha, 0.5);
    // Stops the test unless both texts are there, because the lines below index them.
    ASSERT_EQ(g.texts_on(Layer::Overlay).size(), 2u);
    const auto& plain = g.texts[0];
    EXPECT_EQ(plain.text, "Hola");
    // No corner colours were passed with this text, so the single state colour fills all four
    // corners.
    EXPECT_EQ(plain.corners, (std::array<int, 4>{65535, 65535, 65535, 65535}));
    EXPECT_EQ(plain.alpha, 0.25);
    EXPECT_EQ(plain.wrap_width, 300);
    EXPECT_EQ(plain.state.halign, rt::HAlign::Center);
    const auto& coloured = g.texts[1];
    EXPECT_EQ(coloured.corners, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(coloured.alpha, 0.75);
    EXPECT_EQ(coloured.xscale, 0.5);
    EXPECT_EQ(coloured.angle, 20);
    ASSERT_EQ(g.shapes.size(), 1u);
    EXPECT_EQ(g.shapes[0].kind, rt::RecordingGraphics::Shape::Circle);
    EXPECT_EQ(g.shapes[0].colour, 65535);
    // One sprite, two texts and one circle make 4.
    EXPECT_EQ(g.draws, 4);

    // The next frame starts empty and on the world layer.
    g.begin_world(rt::View{}, 0);
    EXPECT_TRUE(g.sprites.empty() && g.texts.empty() && g.shapes.empty());
    g.draw_text(0, 0, "x", 1, 1, 0, -1, -1);
    EXPECT_EQ(g.texts[0].layer, Layer::World);
}

}  // namespace
