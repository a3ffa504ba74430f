// Text layout without any GL: sprite-font metrics from strip alpha, widths, wrapping, line pitch,
// alignment, and TrueType measurements through SDL_ttf.
#include "runtime/text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/png_image.h"

namespace {

using rt::FontFace;
using rt::HAlign;
using rt::VAlign;

// A strip of 8 x 10 frames for codes 33.. whose glyph i covers columns [left[i], left[i] + width[i]).
std::vector<uint8_t> strip(const std::vector<std::pair<int, int>>& cols, int fw = 8, int fh = 10) {
    // The frames stand side by side, so frame i begins at column i * fw of each pixel row: with fw
    // 8, column 3 of frame 2 is column 19 of the strip.
    int w = fw * int(cols.size());
    // Four bytes a pixel, all zero at first. The loops set the fourth byte, the alpha, and leave
    // the colour black, so a glyph's columns show up by alpha alone.
    std::vector<uint8_t> px(size_t(w) * fh * 4, 0);
    for (size_t i = 0; i < cols.size(); ++i)
        for (int x = cols[i].first; x < cols[i].first + cols[i].second; ++x)
            for (int y = 2; y < 8; ++y) px[(size_t(y) * w + i * fw + size_t(x)) * 4 + 3] = 255;
    return px;
}

// Codes 33 '!' .. 40 '(' ; 'A'.. are not needed: the tests use these eight.
FontFace test_face() {
    // The sixth entry, code 38 '&', has zero columns and stands for an empty frame.
    std::vector<std::pair<int, int>> cols = {{3, 1}, {1, 3}, {0, 8}, {2, 5}, {1, 4}, {0, 0}, {2, 2}, {1, 6}};
    auto px = strip(cols);
    // The last two arguments are the code of the first frame, 33, and the width of a space, 3.
    return rt::sprite_font_face(px.data(), 8 * int(cols.size()), 10, 8, int(cols.size()), 33, 3);
}

TEST(SpriteFontMetrics, GlyphWidthsComeFromOpaqueColumns) {
    FontFace f = test_face();
    EXPECT_EQ(f.line_height, 10);
    EXPECT_EQ(f.glyph_width,
              (std::vector<int>{1, 3, 8, 5, 4, 3, 2, 6}));  // the empty frame takes a space's room
    EXPECT_EQ(f.glyph_left, (std::vector<int>{3, 1, 0, 2, 1, 0, 2, 1}));
    // An advance is the glyph's width plus one unit of spacing: 1 + 1 for '!', and 3 + 1 for the
    // space below.
    EXPECT_EQ(f.advance('!'), 2);
    EXPECT_EQ(f.advance(' '), 4);
    EXPECT_EQ(f.frame_of(' '), -1);
    EXPECT_EQ(f.frame_of('('), 7);
    // The accent glyphs are ordinary codes: '"' is the strip's second frame, whatever it shows.
    EXPECT_EQ(f.frame_of('"'), 1);
    // '<' is code 60, so its index would be 27, while the last frame here is 7.
    EXPECT_EQ(f.frame_of('<'), -1);  // beyond this short strip
}

TEST(SpriteFontLayout, WidthsWrapAndSeparation) {
    FontFace f = test_face();
    // A sep of -1 takes the font's line height, 10, as the pitch, and a wrap of -1 turns wrapping
    // off.
    struct Case {
        const char* name;
        const char* text;
        double sep, wrap;
        double width, height;
        int lines;
    };
    // '!'=1 '"'=3 '#'=8 '$'=5, each +1 spacing, space 3+1; the last glyph's spacing is not counted.
    const Case cases[] = {
        {"one glyph", "!", -1, -1, 1, 10, 1},
        {"two glyphs", "!\"", -1, -1, 5, 10, 1},
        {"with a space", "! !", -1, -1, 7, 10, 1},
        {"newline", "#\n!", -1, -1, 8, 20, 2},
        {"separation before scaling", "#\n!\n$", 14, -1, 8, 42, 3},
        {"wrap moves the word that does not fit", "## ! $", -1, 20, 17, 20, 2},
        {"a word wider than the wrap stays whole", "#### !", -1, 10, 35, 20, 2},
        {"the wrap is reached exactly", "# !", -1, 14, 14, 10, 1},
        {"one unit less breaks", "# !", -1, 13, 8, 20, 2},
        {"empty", "", -1, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = rt::layout_text(f, c.text, HAlign::Left, VAlign::Top, c.sep, c.wrap);
        EXPECT_DOUBLE_EQ(l.width, c.width);
        EXPECT_DOUBLE_EQ(l.height, c.height);
        EXPECT_EQ(l.lines, c.lines);
    }
}

TEST(SpriteFontLayout, GlyphPlacesAndAlignment) {
    FontFace f = test_face();
    auto l = rt::layout_text(f, "!\"\n#", HAlign::Left, VAlign::Top, -1, -1);
    // The newline breaks the line but yields no glyph. The test stops here on a wrong count,
    // because the lines below index the glyphs.
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_EQ(l.glyphs[1].x, 2);
    EXPECT_EQ(l.glyphs[2].y, 10);

    struct Case {
        HAlign h;
        VAlign v;
        double first_x, second_line_x, top;
    };
    // Lines 5 and 8 wide, block 20 tall.
    const Case cases[] = {{HAlign::Left, VAlign::Top, 0, 0, 0},
                          {HAlign::Center, VAlign::Middle, -2.5, -4, -10},
                          {HAlign::Right, VAlign::Bottom, -5, -8, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.h));
        auto a = rt::layout_text(f, "!\"\n#", c.h, c.v, -1, -1);
        EXPECT_DOUBLE_EQ(a.glyphs[0].x, c.first_x);
        EXPECT_DOUBLE_EQ(a.glyphs[2].x, c.second_line_x);
        EXPECT_DOUBLE_EQ(a.glyphs[0].y, c.top);
        EXPECT_DOUBLE_EQ(a.top, c.top);
    }
}

TEST(Utf8, DecodesAndKeepsStrayBytes) {
    // C3 B1 carries the bits 3 and 0x31, and 3 * 64 + 0x31 is 0xF1.
    EXPECT_EQ(rt::decode_utf8("a\xC3\xB1"), (std::vector<uint32_t>{'a', 0xF1}));
    EXPECT_EQ(rt::decode_utf8("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    // F1 would lead a four-byte sequence, but 'x' cannot continue one. The byte stands for its own
    // code, and 'x' is still read as a character.
    EXPECT_EQ(rt::decode_utf8("\xF1x"), (std::vector<uint32_t>{0xF1, 'x'}));
}

struct FontFolder : ::testing::Test {
    // The fixture's address is part of the name, so two fixtures alive at once in one process get
    // different folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("rt_fonts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    void SetUp() override { std::filesystem::create_directories(dir / "sprites"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(FontFolder, LibraryMeasuresSpriteFontsFromTheirPng) {
    std::vector<std::pair<int, int>> cols = {{3, 1}, {1, 3}, {0, 8}};
    rt::Image img{24, 10, strip(cols)};
    ASSERT_TRUE(rt::save_png((dir / "sprites" / "spr_f.png").string(), img));
    rt::Assets a;
    ASSERT_FALSE(a.parse("sprite spr_f frames=3 size=8x10\nspritefont fnt sprite=spr_f first=33 space=5\n"));
    rt::FontLibrary lib(&a, dir);
    rt::DrawState st;
    st.font = a.sprite_font("fnt");
    st.font_is_sprite = true;
    // '!' advances 1 + 1, the space 5 + 1, and the final '#' adds its bare width of 8.
    EXPECT_EQ(lib.string_width(st, "! #", -1, -1), 2 + 6 + 8);
    EXPECT_EQ(lib.string_height(st, "!\n!", -1, -1), 20);
    st.font = rt::kNone;
    EXPECT_EQ(lib.string_width(st, "!", -1, -1), 0);
}

TEST_F(FontFolder, LibraryMeasuresTrueTypeFonts) {
    const std::filesystem::path ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file(ttf, dir / "fonts" / "DejaVuSans.ttf");
    rt::Assets a;
    ASSERT_FALSE(a.parse("font small file=DejaVuSans.ttf size=20\nfont big file=DejaVuSans.ttf size=40\n"));
    rt::FontLibrary lib(&a, dir);
    rt::DrawState st;
    st.font_is_sprite = false;
    st.font = a.font("small");
    double w20 = lib.string_width(st, "Hola mundo", -1, -1);
    double h20 = lib.string_height(st, "Hola", -1, -1);
    // One unit less than the whole text needs, so the line has to break at its space.
    double wrapped = lib.string_height(st, "Hola mundo", -1, w20 - 1);
    st.font = a.font("big");
    double w40 = lib.string_width(st, "Hola mundo", -1, -1);
    EXPECT_GT(w20, 60);
    // The same file at twice the size should measure about twice as wide; a ratio from 1.9 to 2.1
    // passes.
    EXPECT_NEAR(w40 / w20, 2.0, 0.1);
    EXPECT_GT(h20, 18);
    EXPECT_DOUBLE_EQ(wrapped, 2 * h20);
}

}  // namespace
