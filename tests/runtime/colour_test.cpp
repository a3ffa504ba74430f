// Colours from hue, saturation and value on the 0 to 255 scale, with the hue wrapping.
#include "runtime/colour.h"

#include <gtest/gtest.h>

namespace {

// Red sits in the lowest byte and blue in the third, so bgr(255, 255, 0) is 0x00FFFF.
int bgr(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

TEST(ColourHsv, PrimariesGreysAndTheWrapOfTheHue) {
    struct Case {
        const char* name;
        double h, s, v;
        int expected;
    };
    // A full round of hue is 256, not 255, so a third is 256.0 / 3. Hue 256 * 7 + 256.0 / 3
    // therefore lands on green, and -256.0 / 3 lands on 512.0 / 3, blue.
    const Case cases[] = {
        {"red", 0, 255, 255, bgr(255, 0, 0)},
        {"green a third round", 256.0 / 3, 255, 255, bgr(0, 255, 0)},
        {"blue two thirds round", 512.0 / 3, 255, 255, bgr(0, 0, 255)},
        {"yellow between red and green", 256.0 / 6, 255, 255, bgr(255, 255, 0)},
        {"no saturation is grey", 100, 0, 128, bgr(128, 128, 128)},
        {"no value is black", 40, 255, 0, 0},
        {"256 is red again", 256, 255, 255, bgr(255, 0, 0)},
        {"a hue far along wraps", 256 * 7 + 256.0 / 3, 255, 255, bgr(0, 255, 0)},
        {"a negative hue wraps backwards", -256.0 / 3, 255, 255, bgr(0, 0, 255)},
        {"saturation and value are clamped", 0, 400, 999, bgr(255, 0, 0)},
        {"below 0 they are 0", 0, -5, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::colour_hsv(c.h, c.s, c.v), c.expected);
    }
}

TEST(ColourHsv, AGrowingHueChangesSmoothlyAcrossTheWrap) {
    // Neighbouring hues differ by a few levels per channel, 255 to 256 included.
    for (double h = 250; h < 262; h += 1) {
        SCOPED_TRACE(h);
        int a = rt::colour_hsv(h, 255, 255), b = rt::colour_hsv(h + 1, 255, 255);
        // Each shift picks one channel. At full saturation a sixth of the round, 256 / 6 hues,
        // takes a channel through 255 levels, about 6 per hue; 7 leaves room for rounding.
        for (int shift : {0, 8, 16}) EXPECT_LE(std::abs(((a >> shift) & 255) - ((b >> shift) & 255)), 7);
    }
}

}  // namespace
