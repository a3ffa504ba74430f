// The asset manifest: entries, defaults, lookups of missing names, and malformed lines refused.
#include <gtest/gtest.h>

#include "runtime/assets.h"

namespace {

TEST(Assets, ParsesEntriesWithTheirDefaults) {
    rt::Assets a;
    auto err = a.parse(
        "# a comment\n"
        "sprite spr_moneda frames=4 size=16x16 origin=0,0 fps=8 art=coin\n"
        "sprite spr_caminando_1 frames=4 size=16x24 origin=8,24 bbox=3,2,12,23\n"
        "sound snd_ruleta loop=1\n"
        "font ftn_arial_30 file=DejaVuSans.ttf size=30\n"
        "spritefont fnt_acentos sprite=spr_fuente_acentos first=33 space=4\n"
        "shader shd_glitch\n"
        "image img_close file=img_close.png\n");
    ASSERT_FALSE(err) << *err;
    auto coin = a.sprite("spr_moneda");
    ASSERT_NE(coin, rt::kNone);
    const auto& c = a.sprite_info(coin);
    EXPECT_EQ(c.frames, 4);
    EXPECT_EQ(c.bbox_right, 15);  // the whole frame unless a box is given
    EXPECT_EQ(c.fps, 8);
    const auto& dino = a.sprite_info(a.sprite("spr_caminando_1"));
    EXPECT_EQ(dino.origin_y, 24);
    EXPECT_EQ(dino.bbox_left, 3);
    EXPECT_EQ(dino.fps, 0);  // not animated by the runtime unless it says so
    EXPECT_TRUE(a.sound_info(a.sound("snd_ruleta")).loop);
    EXPECT_EQ(a.font_info(a.font("ftn_arial_30")).size, 30);
    EXPECT_EQ(a.sprite_font_info(a.sprite_font("fnt_acentos")).sprite, "spr_fuente_acentos");
    EXPECT_NE(a.shader("shd_glitch"), rt::kNone);
    EXPECT_EQ(a.image_info(a.image("img_close")).file, "img_close.png");
    // Names built from numbers may name nothing: that is "none", never a failure.
    EXPECT_EQ(a.sprite("spr_caminando_99"), rt::kNone);
    EXPECT_EQ(a.sprite_info_or_null(rt::kNone), nullptr);
}

TEST(Assets, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* start;
    };
    const Case cases[] = {
        {"sprite s frames=0 size=1x1\n", "manifest line 1: bad frames"},
        {"\nsprite s frames=1 size=0x4\n", "manifest line 2: bad size"},
        {"sprite s frames=1 size=4x4 bbox=3,0,1,3\n", "manifest line 1: bbox is inverted"},
        {"sprite s frames=1 size=4x4\nsprite s frames=1 size=4x4\n", "manifest line 2: duplicate sprite s"},
        {"room rm_x\n", "manifest line 1: unknown entry type 'room'"},
        {"sound\n", "manifest line 1: missing name"},
        {"font f size=3\n", "manifest line 1: font without file"},
        {"sprite s frames 1\n", "manifest line 1: expected key=value"},
        // Numbers the renderer would turn into frame and pixel integers.
        {"sprite s frames=2 size=4x4 fps=nan\n", "manifest line 1: bad fps"},
        {"sprite s frames=2 size=4x4 fps=-5\n", "manifest line 1: bad fps"},
        {"sprite s frames=2 size=4x4 origin=inf,0\n", "manifest line 1: bad origin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rt::Assets a;
        auto err = a.parse(c.text);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->rfind(c.start, 0), 0u) << *err;
    }
}

}  // namespace
