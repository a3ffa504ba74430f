// The OpenGL ES renderer on the offscreen driver: a whole frame against a reference built in code,
// primitive edges, text placement, shader uniforms and samplers, the game's seven shaders, a
// distortion that reads one frame of its page, batching, primitives reaching into the picture from
// outside it, the vertex stream growing and starting over, and the window's letterbox mapping of
// mouse, finger and keys.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "runtime/gl_graphics.h"
#include "runtime/graphics_measure.h"
#include "runtime/letterbox.h"
#include "runtime/room.h"
#include "runtime/window.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- letterbox, no GL

TEST(Letterbox, FitsThePortraitPictureAndMapsBack) {
    struct Case {
        const char* name;
        int w, h;
        double scale, left, top;
    };
    const Case cases[] = {
        {"exact", 1080, 1920, 1, 0, 0},
        {"half", 540, 960, 0.5, 0, 0},
        {"wide window: bars left and right", 2000, 1920, 1, 460, 0},
        {"tall window: bars above and below", 540, 1200, 0.5, 0, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = rt::Letterbox::fit(c.w, c.h);
        EXPECT_DOUBLE_EQ(l.scale, c.scale);
        EXPECT_DOUBLE_EQ(l.left, c.left);
        EXPECT_DOUBLE_EQ(l.top, c.top);
        EXPECT_DOUBLE_EQ(l.overlay_x(l.left), 0);
        EXPECT_DOUBLE_EQ(l.overlay_y(l.top), 0);
        EXPECT_DOUBLE_EQ(l.overlay_x(l.left + l.width), 1080);
        EXPECT_DOUBLE_EQ(l.overlay_y(l.top + l.height), 1920);
        EXPECT_DOUBLE_EQ(l.overlay_x(c.w / 2.0), 540);
    }
    // Into the bars a touch maps outside the picture rather than being clamped.
    EXPECT_LT(rt::Letterbox::fit(2000, 1920).overlay_x(100), 0);
}

TEST(Letterbox, DesktopWindowIsPortraitAndFits) {
    int w = 0, h = 0;
    rt::window_size_for_desktop(1920, 1050, w, h);
    EXPECT_EQ(h, 945);
    EXPECT_EQ(w, 531);
    rt::window_size_for_desktop(400, 1600, w, h);  // a narrow desktop limits the width
    EXPECT_LE(w, 400);
    EXPECT_NEAR(double(h) / w, 1920.0 / 1080, 0.01);
}

// ---------------------------------------------------------------- GL fixture

struct Rgba {
    uint8_t r, g, b, a;
};

void put(rt::Image& img, int x, int y, Rgba c) {
    auto* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}
Rgba at(const rt::Image& img, int x, int y) {
    auto* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
rt::Image solid(int w, int h, Rgba c) {
    rt::Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(img, x, y, c);
    return img;
}
bool near(Rgba a, Rgba b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};
// BGR integers of the same colours.
constexpr int kBgrRed = 0x0000FF, kBgrGreen = 0x00FF00, kBgrBlue = 0xFF0000;

struct Gl : ::testing::Test {
    static inline std::unique_ptr<rt::Window> window;
    static inline std::string open_error;
    static void SetUpTestSuite() {
        if (!window) window = rt::Window::open(true, "render_test", &open_error);
    }

    fs::path dir;
    rt::Assets assets;
    std::unique_ptr<rt::GlGraphics> g;

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no OpenGL ES context: " << open_error;
        dir = fs::temp_directory_path() / ("rt_render_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sprites");
        fs::create_directories(dir / "shaders");
        // A 2-frame 8 x 8 sprite: frame 0 red with a green right half, frame 1 blue.
        rt::Image strip = solid(16, 8, kRed);
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x) put(strip, x, y, kGreen);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x) put(strip, x, y, kBlue);
        save("spr_duo", strip);
        // A 24 x 384 background tile: white top half, black bottom half.
        rt::Image bg = solid(24, 384, kBlack);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 24; ++x) put(bg, x, y, kWhite);
        save("spr_bg", bg);
        // A two-glyph sprite font: '!' 2 columns wide, '"' 4 wide, in 6 x 6 frames.
        rt::Image font = solid(12, 6, {0, 0, 0, 0});
        for (int y = 0; y < 6; ++y) {
            for (int x = 1; x < 3; ++x) put(font, x, y, kWhite);
            for (int x = 7; x < 11; ++x) put(font, x, y, kWhite);
        }
        save("spr_font", font);
        ASSERT_FALSE(
            assets.parse("sprite spr_duo frames=2 size=8x8 origin=0,0\n"
                         "sprite spr_centred frames=2 size=8x8 origin=4,4\n"
                         "sprite spr_bg frames=1 size=24x384\n"
                         "sprite spr_font frames=2 size=6x6\n"
                         "spritefont fnt sprite=spr_font first=33 space=3\n"));
        fs::copy_file(dir / "sprites" / "spr_duo.png", dir / "sprites" / "spr_centred.png");
        g = std::make_unique<rt::GlGraphics>();
        g->attach(&assets, dir);
    }
    void TearDown() override {
        g.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
    void save(const std::string& name, const rt::Image& img) {
        ASSERT_TRUE(rt::save_png((dir / "sprites" / (name + ".png")).string(), img));
    }
    void shader(const std::string& name, const std::string& frag) {
        std::ifstream v(fs::path(RUNNER_SOURCE_DIR) / "assets/shaders/shd_glitch.vert");
        std::ofstream(dir / "shaders" / (name + ".vert")) << v.rdbuf();
        std::ofstream(dir / "shaders" / (name + ".frag")) << frag;
    }
    // An overlay-only frame: the world picture left black.
    template <class F>
    rt::Image overlay_frame(F draw) {
        g->begin_world(rt::View{});
        g->end_world();
        g->begin_overlay();
        draw();
        g->end_frame();
        return g->read_overlay();
    }
};

TEST_F(Gl, FrameMatchesReferenceBuiltInCode) {
    rt::BackgroundLayer layer;
    layer.sprite = assets.sprite("spr_bg");
    layer.x = 10;  // tiles reach back to cover the view's left edge
    g->begin_world(rt::View{});
    g->draw_background(layer, rt::View{});
    g->draw_sprite(assets.sprite("spr_duo"), 0, 100, 100);
    g->draw_sprite(assets.sprite("spr_centred"), 1, 50, 300, 2, 2);  // centred origin, scaled
    g->state.colour = kBgrBlue;
    g->draw_rectangle(0, 0, 9, 9);
    g->end_world();
    g->begin_overlay();
    g->state.colour = kBgrGreen;
    g->draw_rectangle(500, 500, 599, 599);
    g->end_frame();
    rt::Image got = g->read_overlay();
    ASSERT_EQ(got.width, 1080);
    ASSERT_EQ(got.height, 1920);

    // The reference: the world drawn by hand at 216 x 384, scaled 5 times, then the overlay.
    rt::Image world = solid(216, 384, kBlack);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 216; ++x) put(world, x, y, kWhite);
    for (int y = 100; y < 108; ++y)
        for (int x = 100; x < 108; ++x) put(world, x, y, x < 104 ? kRed : kGreen);
    for (int y = 292; y < 308; ++y)
        for (int x = 42; x < 58; ++x) put(world, x, y, kBlue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) put(world, x, y, kBlue);
    rt::Image want = solid(1080, 1920, kBlack);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) put(want, x, y, at(world, x / 5, y / 5));
    for (int y = 500; y < 600; ++y)
        for (int x = 500; x < 600; ++x) put(want, x, y, kGreen);

    long off = 0;
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) off += !near(at(got, x, y), at(want, x, y), 8);
    // Rasterisation may differ on a few edge pixels, never on whole shapes.
    EXPECT_LT(off, 1080 * 1920 / 2000) << off << " pixels differ";
}

TEST_F(Gl, WorldUnitsReachTheOverlayThroughTheView) {
    struct Case {
        const char* name;
        rt::View view;
        double x, y;       // a 2 x 2 unit square's top-left, room units
        int px, py, size;  // where it lands on the overlay, pixels
    };
    const Case cases[] = {
        {"view at the origin", {0, 0, 216, 384}, 10, 20, 50, 100, 10},
        {"scrolled view", {50, 20, 216, 384}, 60, 40, 50, 100, 10},
        {"half-size view is magnified", {0, 0, 108, 192}, 10, 20, 100, 200, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->begin_world(c.view);
        g->state.colour = kBgrRed;
        g->draw_rectangle(c.x, c.y, c.x + 1, c.y + 1);
        g->end_world();
        g->begin_overlay();
        g->end_frame();
        rt::Image img = g->read_overlay();
        EXPECT_TRUE(near(at(img, c.px, c.py), kRed));
        EXPECT_TRUE(near(at(img, c.px + c.size - 1, c.py + c.size - 1), kRed));
        EXPECT_TRUE(near(at(img, c.px + c.size, c.py + c.size), kBlack));
        EXPECT_TRUE(near(at(img, c.px - 1, c.py - 1), kBlack));
    }
}

TEST_F(Gl, PrimitivesOnTheOverlay) {
    rt::AssetId duo = assets.sprite("spr_duo");
    rt::Image img = overlay_frame([&] {
        g->state.colour = kBgrRed;
        g->draw_rectangle(10, 10, 19, 19);                       // both corners: 10 x 10 pixels
        g->draw_rectangle(30, 10, 49, 29, true);                 // outline: the edge pixels only
        g->draw_sprite(duo, 0, 100, 10, -5, 5);                  // mirrored: green half now on the left
        g->draw_sprite_part(duo, 0, 4, 0, 4, 8, 200, 10, 5, 5);  // only the green half
        // The green half turned a quarter counter-clockwise about its corner: it stands above it.
        g->draw_sprite_part(duo, 0, 4, 0, 4, 8, 200, 300, 5, 5, 16777215, 1, 90);
        g->draw_sprite(duo, 3, 300, 10, 5, 5);  // frame 3 of 2 wraps to frame 1 (blue)
        g->draw_bar(400, 10, 499, 19, 50, kBgrBlue, kBgrGreen, true);
        g->state.colour = 16777215;
        g->state.alpha = 0.5;
        g->draw_rectangle(600, 10, 609, 19);
        g->state.alpha = 1;
        g->draw_rectangle_colour(700, 10, 799, 109, kBgrRed, kBgrGreen, kBgrBlue, 16777215);
        g->draw_sprite(duo, 1, 900, 100, 5, 5, 90);  // turned a quarter counter-clockwise
        g->state.colour = kBgrGreen;
        g->draw_circle(540, 600, 50);
    });
    struct Case {
        const char* name;
        int x, y;
        Rgba want;
    };
    const Case cases[] = {
        {"rect first corner", 10, 10, kRed},
        {"rect last corner", 19, 19, kRed},
        {"rect beyond", 20, 20, kBlack},
        {"outline edge", 30, 29, kRed},
        {"outline inside", 40, 20, kBlack},
        {"outline far corner", 49, 29, kRed},
        {"mirrored green", 62, 20, kGreen},
        {"mirrored red", 90, 20, kRed},
        {"mirror stays left", 101, 20, kBlack},
        {"part green", 205, 20, kGreen},
        {"part ends", 221, 20, kBlack},
        {"turned part above its corner", 220, 290, kGreen},
        {"turned part not below its corner", 210, 310, kBlack},
        {"turned part as wide as it was tall", 245, 290, kBlack},
        {"frame wraps", 320, 20, kBlue},
        {"bar filled", 420, 15, kGreen},
        {"bar back", 480, 15, kBlue},
        {"bar half exactly", 449, 15, kGreen},
        {"bar half exactly back", 450, 15, kBlue},
        {"half alpha", 605, 15, {128, 128, 128, 255}},
        {"corner 1", 700, 10, kRed},
        {"corner 2", 799, 10, kGreen},
        {"corner 3", 799, 109, kBlue},
        {"corner 4", 700, 109, kWhite},
        {"rotated up from origin", 910, 80, kBlue},
        {"rotated not below", 910, 120, kBlack},
        {"circle centre", 540, 600, kGreen},
        {"circle edge inside", 540, 555, kGreen},
        {"circle outside", 590, 650, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rgba got = at(img, c.x, c.y);
        EXPECT_TRUE(near(got, c.want, 6)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

// Primitives that lie mostly outside the picture are dropped only when no corner reaches in: the
// part that does reach in still draws, through a scrolled view and on the overlay after it.
TEST_F(Gl, PrimitivesReachingInFromOutsideThePictureStillDraw) {
    const rt::View view{50, 20, 216, 384};  // room units 50..266 x 20..404
    g->begin_world(view);
    g->draw_sprite(assets.sprite("spr_duo"), 0, 46, 100);  // its green half inside the left edge
    // Unturned, its 32 x 32 box would start beyond the right edge; a turned corner reaches in.
    g->draw_sprite(assets.sprite("spr_centred"), 1, 284, 200, 4, 4, 45);
    g->state.colour = kBgrRed;
    g->draw_circle(100, 15, 10);  // centre above the top edge
    g->state.colour = kBgrGreen;
    g->draw_circle(150, 404, 12, true);  // a ring centred on the bottom edge
    g->end_world();
    g->begin_overlay();
    g->state.colour = kBgrRed;
    g->draw_rectangle(1075, 1000, 1100, 1009);
    g->end_frame();
    rt::Image img = g->read_overlay();
    struct Case {
        const char* name;
        double x, y;  // a point of the room, or of the overlay
        bool overlay;
        Rgba want;
    };
    const Case cases[] = {
        {"sprite across the left edge", 51, 103, false, kGreen},
        {"turned corner inside the right edge", 263, 200, false, kBlue},
        {"circle below its centre", 100, 21, false, kRed},
        {"rectangle across the overlay's right edge", 1079, 1005, true, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A world unit covers 5 x 5 overlay pixels; look at the middle one.
        const int px = c.overlay ? int(c.x) : int(c.x - view.x) * 5 + 2;
        const int py = c.overlay ? int(c.y) : int(c.y - view.y) * 5 + 2;
        Rgba got = at(img, px, py);
        EXPECT_TRUE(near(got, c.want)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // The ring's visible half, pixel by pixel: its slices lie between the circles of radius 11 and
    // 12 (less the sagitta of a sixteenth of the turn, 0.23), so a pixel centred well inside that
    // band is green and one well off it black.
    int wrong = 0;
    for (int y = 392 - 20; y < 384; ++y) {
        for (int x = 138 - 50; x < 163 - 50; ++x) {
            const double d = std::hypot(x + view.x + 0.5 - 150, y + view.y + 0.5 - 404);
            const bool in = d > 11.05 && d < 11.72, off = d < 10.74 || d > 12.05;
            if (!in && !off) continue;
            wrong += !near(at(img, x * 5 + 2, y * 5 + 2), in ? kGreen : kBlack);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Gl, SpriteFontTextLandsWhereItsLayoutSays) {
    g->state.font = assets.sprite_font("fnt");
    g->state.font_is_sprite = true;
    EXPECT_DOUBLE_EQ(g->string_width("!\" !"), 2 + 1 + 4 + 1 + 3 + 1 + 2);
    EXPECT_DOUBLE_EQ(g->string_height("!\n!", 10), 20);
    rt::Image img = overlay_frame([&] {
        g->state.colour = kBgrGreen;
        g->state.halign = rt::HAlign::Right;
        g->draw_text(500, 100, "!\"", 5, 5);  // 7 units wide: x 465..500
    });
    EXPECT_TRUE(near(at(img, 466, 110), kGreen));  // '!'
    EXPECT_TRUE(near(at(img, 477, 110), kBlack));  // the spacing after it
    EXPECT_TRUE(near(at(img, 482, 110), kGreen));  // '"'
    EXPECT_TRUE(near(at(img, 501, 110), kBlack));
    EXPECT_TRUE(near(at(img, 464, 110), kBlack));
    EXPECT_TRUE(near(at(img, 466, 131), kBlack));  // 6 rows at scale 5 end at 130
}

TEST_F(Gl, TextMeasuresTheSameWithoutGl) {
    rt::MeasuringGraphics m;
    m.attach(&assets, dir);
    for (rt::Graphics* gr : {static_cast<rt::Graphics*>(g.get()), static_cast<rt::Graphics*>(&m)}) {
        gr->state.font = assets.sprite_font("fnt");
        gr->state.font_is_sprite = true;
    }
    for (const char* t : {"!", "!\" !!", "!! !! !! !!", "!\n\"\"\""}) {
        SCOPED_TRACE(t);
        EXPECT_GT(g->string_width(t, -1, 12), 0);
        EXPECT_EQ(g->string_width(t, -1, 12), m.string_width(t, -1, 12));
        EXPECT_EQ(g->string_height(t, 9, 12), m.string_height(t, 9, 12));
    }
}

TEST_F(Gl, ShaderUniformsAndSamplerReachTheProgram) {
    shader("shd_uniforms", R"(#version 300 es
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_one;
uniform vec2 u_two;
out vec4 o_colour;
void main() { o_colour = vec4(u_one, u_two, 1.0) + 0.0 * texture(u_texture, v_texcoord); }
)");
    shader("shd_sampler", R"(#version 300 es
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform sampler2D sampler0;
uniform vec2 u_at;
out vec4 o_colour;
void main() { o_colour = texture(sampler0, u_at) + 0.0 * texture(u_texture, v_texcoord); }
)");
    ASSERT_FALSE(assets.parse("shader shd_uniforms\nshader shd_sampler\nshader shd_missing\n"));
    rt::AssetId uni = assets.shader("shd_uniforms"), smp = assets.shader("shd_sampler");
    rt::Image img = overlay_frame([&] {
        g->shader_set(uni);
        const float one[] = {0.25f};
        const float two[] = {0.5f, 0.75f};
        g->shader_uniform("u_one", one);
        g->shader_uniform("u_two", two);
        g->shader_uniform("u_not_there", one);  // ignored
        g->draw_world_image(0, 0, 0.5, 1);      // the left half of the screen
        g->shader_reset();
        g->shader_set(smp);
        auto uv = g->sprite_uvs(assets.sprite("spr_duo"), 1);
        const float centre[] = {(uv[0] + uv[2]) / 2, (uv[1] + uv[3]) / 2};
        g->shader_uniform("u_at", centre);
        g->shader_sampler("sampler0", assets.sprite("spr_duo"), 1);
        g->draw_world_image(540, 0, 0.5, 0.5);
        g->shader_reset();
        g->shader_set(assets.shader("shd_missing"));  // no files: draws plainly
        g->state.colour = kBgrRed;
        g->draw_rectangle(600, 1500, 700, 1600);
        g->shader_reset();
    });
    EXPECT_TRUE(near(at(img, 100, 100), {64, 128, 191, 255}));
    EXPECT_TRUE(near(at(img, 539, 1900), {64, 128, 191, 255}));
    EXPECT_TRUE(near(at(img, 600, 100), kBlue));    // frame 1 of the sprite, through sampler0
    EXPECT_TRUE(near(at(img, 600, 1000), kBlack));  // the half-size pass stopped at y 960
    EXPECT_TRUE(near(at(img, 650, 1550), kRed));
    EXPECT_EQ(g->shader_error(uni), "");
    EXPECT_NE(g->shader_error(assets.shader("shd_missing")), "");
}

TEST_F(Gl, GameShadersBuildWithTheirUniforms) {
    struct Case {
        const char* shader;
        std::vector<const char*> uniforms;
    };
    const Case cases[] = {
        {"shd_glitch", {"u_vRatio", "u_threshold", "u_movimiento"}},
        {"shd_invensibilidad",
         {"u_uv", "u_time", "u_speed", "u_section", "u_saturation", "u_brightness", "u_mix"}},
        {"shd_contorno_color", {"u_settings", "u_vignette_colour"}},
        {"shd_distorcion_colores", {"maxBlurStrength", "resolution", "radius", "dir"}},
        {"shd_distorcion", {"u_vRatio", "sampler0", "sampler0_rect"}},
        {"shd_gausiano", {"u_vRatio", "u_threshold"}},
        {"shd_pixel_art", {"time", "resolution", "pixel_amount"}},
    };
    const fs::path src = fs::path(RUNNER_SOURCE_DIR) / "assets/shaders";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shader);
        for (const char* ext : {".vert", ".frag"})
            fs::copy_file(src / (std::string(c.shader) + ext),
                          dir / "shaders" / (std::string(c.shader) + ext));
        ASSERT_FALSE(assets.parse(std::string("shader ") + c.shader + "\n"));
        rt::AssetId id = assets.shader(c.shader);
        EXPECT_TRUE(g->shader_has_uniform(id, "u_projection"));
        EXPECT_EQ(g->shader_error(id), "");
        for (const char* u : c.uniforms) EXPECT_TRUE(g->shader_has_uniform(id, u)) << u;
    }
    // A glitch pass over a frame keeps it the same picture, only shifted a little.
    g->begin_world(rt::View{});
    g->state.colour = 16777215;
    g->draw_rectangle(0, 0, 215, 191);
    g->draw_sprite(assets.sprite("spr_duo"), 0, 100, 100, 4, 4);
    g->end_world();
    g->begin_overlay();
    g->shader_set(assets.shader("shd_glitch"));
    const float one[] = {1}, thr[] = {0.01f}, shift[] = {0.004f};
    g->shader_uniform("u_vRatio", one);
    g->shader_uniform("u_threshold", thr);
    g->shader_uniform("u_movimiento", shift);
    g->draw_world_image(0, 0, 1, 1);
    g->shader_reset();
    g->end_frame();
    rt::Image glitched = g->read_overlay();
    EXPECT_TRUE(near(at(glitched, 540, 200), kWhite));
    EXPECT_TRUE(near(at(glitched, 540, 1500), kBlack));
}

// The distortion map is one frame among others on its atlas page. Its left half leaves the picture
// in place and its right half pushes it 2 units to the right; the frames packed around it push
// elsewhere, and so does the empty page. The pass over a picture of 8-unit cells must match the
// picture shifted by the frame alone, in 8 bands, the map tiled four times across the screen.
TEST_F(Gl, DistortionReadsOnlyItsFrameOfThePage) {
    constexpr Rgba kStill{128, 128, 0, 255}, kPush{246, 128, 0, 255};
    rt::Image map = solid(16, 8, {255, 0, 0, 255});  // frame 1: a strong push
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) put(map, x, y, x < 4 ? kStill : kPush);
    save("spr_map", map);
    save("spr_before", solid(8, 8, {0, 255, 0, 255}));
    const Rgba palette[] = {kRed, kGreen, kBlue, kWhite, kBlack, {255, 255, 0, 255}};
    auto cell = [&](int x, int y) { return palette[(x / 8 * 3 + y / 8 * 5) % 6]; };  // neighbours differ
    rt::Image cells = solid(216, 384, kBlack);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 216; ++x) put(cells, x, y, cell(x, y));
    save("spr_cells", cells);
    for (const char* ext : {".vert", ".frag"})
        fs::copy_file(fs::path(RUNNER_SOURCE_DIR) / "assets/shaders" / (std::string("shd_distorcion") + ext),
                      dir / "shaders" / (std::string("shd_distorcion") + ext));
    ASSERT_FALSE(
        assets.parse("sprite spr_before frames=1 size=8x8\n"
                     "sprite spr_map frames=2 size=8x8\n"
                     "sprite spr_cells frames=1 size=216x384\n"
                     "shader shd_distorcion\n"));
    rt::AssetId before = assets.sprite("spr_before"), map_id = assets.sprite("spr_map"),
                world = assets.sprite("spr_cells");

    // Packed in this order, side by side on one shelf of the first page, one empty texel apart.
    const std::array<float, 4> uvs[] = {g->sprite_uvs(before, 0), g->sprite_uvs(map_id, 0),
                                        g->sprite_uvs(map_id, 1), g->sprite_uvs(world, 0)};
    for (size_t i = 1; i < std::size(uvs); ++i) {
        EXPECT_FLOAT_EQ(uvs[i][0], uvs[i - 1][2] + 2.0f / 2048) << i;
        EXPECT_FLOAT_EQ(uvs[i][1], uvs[0][1]) << i;
    }

    g->begin_world(rt::View{});
    g->draw_sprite(world, 0, 0, 0);
    g->end_world();
    g->begin_overlay();
    g->shader_set(assets.shader("shd_distorcion"));
    const float one[] = {1};
    g->shader_uniform("u_vRatio", one);
    g->shader_sampler("sampler0", map_id, 0);
    g->draw_world_image(0, 0, 1, 1);
    g->shader_reset();
    g->end_frame();
    rt::Image got = g->read_overlay();
    ASSERT_EQ(g->shader_error(assets.shader("shd_distorcion")), "");
    auto pictures = fs::path(RUNNER_BINARY_DIR) / "capturas";
    fs::create_directories(pictures);
    EXPECT_TRUE(rt::save_png((pictures / "distortion_one_frame.png").string(), got));

    // The reference, with the shader's arithmetic: 0.02 of the picture per unit of the map's red and
    // green away from one half; the picture is 216 x 384 units, 5 pixels each.
    auto push = [](uint8_t c, double size) { return (c / 255.0 - 0.5) * 0.02 * size; };
    auto pushed = [](int px) {
        double u = (px + 0.5) / 1080;
        return 4 * u - std::floor(4 * u) >= 0.5;
    };
    long off = 0;
    for (int py = 0; py < 1920; ++py) {
        for (int px = 0; px < 1080; ++px) {
            // Where the push changes inside a 2 x 2 pixel block the GPU sees a steep slope and
            // filters the picture as shrunk, blending rows; those pixels are left out.
            if (pushed(px) != pushed(px ^ 1)) continue;
            Rgba m = pushed(px) ? kPush : kStill;
            int wx = std::clamp(int(std::floor((px + 0.5) / 5 + push(m.r, 216))), 0, 215);
            int wy = std::clamp(int(std::floor((py + 0.5) / 5 - push(m.g, 384))), 0, 383);
            off += !near(at(got, px, py), cell(wx, wy));
        }
    }
    EXPECT_LT(off, 1080 * 1920 / 2000) << off << " pixels differ";
}

TEST_F(Gl, ThousandsOfSpritesTakeAHandfulOfDrawCalls) {
    rt::AssetId duo = assets.sprite("spr_duo"), bg = assets.sprite("spr_bg");
    g->begin_world(rt::View{});
    for (int i = 0; i < 2500; ++i) {
        g->draw_sprite(i % 3 ? duo : bg, i, i % 216, (i * 7) % 384);
        if (i % 100 == 0) g->draw_rectangle(i % 216, 0, i % 216 + 3, 3);
    }
    g->end_world();
    g->begin_overlay();
    g->draw_sprite(duo, 0, 10, 10, 5, 5);
    g->end_frame();
    EXPECT_LE(g->draw_calls_last_frame(), 4);
}

// Frames of many one-pixel rectangles, each its own colour: the first batch is larger than the
// vertex stream has ever held, the later ones fill what is left of it and start it over. Every
// pixel must show this frame's rectangle, none a stale or misplaced one.
TEST_F(Gl, VertexStreamKeepsEveryQuadWhenItGrowsAndStartsOver) {
    const int per_frame[] = {20000, 12000, 12000, 12000, 12000};
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        auto colour_of = [&](int k) {
            return int((unsigned(k) * 2654435u + unsigned(f) * 40503u) & 0xFFFFFFu);
        };
        const int n = per_frame[f];
        g->begin_world(rt::View{});
        for (int k = 0; k < n; ++k) {
            const int c = colour_of(k), x = k % 216, y = k / 216;
            g->draw_rectangle_colour(x, y, x, y, c, c, c, c);
        }
        g->end_world();
        g->begin_overlay();
        g->end_frame();
        EXPECT_EQ(g->draw_calls_last_frame(), 2);  // the world's one batch and the picture on the overlay
        rt::Image img = g->read_overlay();
        int wrong = 0;
        for (int k = 0; k < 216 * 384; ++k) {
            const int c = k < n ? colour_of(k) : 0;
            const Rgba want{uint8_t(c & 255), uint8_t((c >> 8) & 255), uint8_t((c >> 16) & 255), 255};
            wrong += !near(at(img, (k % 216) * 5 + 2, (k / 216) * 5 + 2), want, 0);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Gl, WindowMapsMouseFingerAndKeysIntoInput) {
    int w = 0, h = 0;
    window->window_size(w, h);
    rt::Letterbox lb = window->letterbox();
    rt::Input input;
    rt::View view{};
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(lb.left + lb.width / 2);
    e.button.y = int(lb.top + lb.height / 2);
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_TRUE(input.held());
    EXPECT_NEAR(input.gui_x(), 540, 1 / lb.scale + 1);
    EXPECT_NEAR(input.gui_y(), 960, 1 / lb.scale + 1);
    e.type = SDL_MOUSEBUTTONUP;
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_FALSE(input.held());

    // A mouse copy of a touch is not a second press; a finger is followed by its own events.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_FALSE(input.held());
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = float((lb.left + lb.width) / w);  // the picture's right edge
    e.tfinger.y = float(lb.top / h);
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_TRUE(input.held());
    EXPECT_NEAR(input.gui_x(), 1080, 2 / lb.scale);
    EXPECT_NEAR(input.gui_y(), 0, 2 / lb.scale);
    e.type = SDL_FINGERUP;
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_FALSE(input.held());

    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        SCOPED_TRACE(k);
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        window->handle(e, input);
        input.begin_frame(view, 60);
        EXPECT_TRUE(input.back_pressed());
        input.begin_frame(view, 60);
        EXPECT_FALSE(input.back_pressed());
    }
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_UP;
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_TRUE(input.key_pressed(rt::Key::Up));
    e.type = SDL_KEYUP;
    window->handle(e, input);
    input.begin_frame(view, 60);
    EXPECT_FALSE(input.key_held(rt::Key::Up));
}

}  // namespace
