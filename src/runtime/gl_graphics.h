// The OpenGL ES 3.0 renderer: sprites from texture atlases drawn in batches, text, primitives and
// screen shaders, into two offscreen pictures per frame.
//
// THE FRAME'S PICTURES:
//   world    view-sized (216 x 384 units = pixels), the room drawn through the view;
//   overlay  1080 x 1920; begin_overlay() starts it with the world picture scaled to cover it, and
//            the overlay passes draw over that. draw_world_image() draws the world picture again,
//            through the current shader, at its own size on the overlay (1080 x 1920 at scale 1).
// The window (or a screenshot) shows the overlay picture: present() scales it to fit the window
// with letterboxing (see letterbox.h).
//
// BATCHING: every primitive becomes quads (four corners, two triangles; a circle's slice is a quad
// whose last two corners meet) in one vertex stream; a draw call happens only when the texture page
// or the shader changes, a shader uniform is set, or the picture ends. Sprites are packed frame by
// frame into 2048 x 2048 pages when first drawn, and primitives use a white texel of the first page,
// so a level of one page's sprites draws in one call.
//
// A primitive whose corners' bounding box lies wholly outside the picture being drawn (beyond a
// one-unit margin) is dropped before it joins a batch: it could not touch a pixel, and it neither
// ends the batch nor changes the texture. Its sprite is still packed when first asked for, so the
// pages hold the same.
// This holds because every program's vertex stage places a_position through u_projection.
//
// THE VERTEX STREAM: one buffer whose storage is kept across frames. Each batch is appended after
// the last one and drawn through a fixed index buffer (0 1 2, 0 2 3 per quad, 32-bit indices), so a
// range is written once and never reused while the GPU may still read it; when a batch does not fit
// in what is left, the storage is orphaned (the driver hands out fresh memory) and filling starts
// again at the front. A batch larger than the whole buffer grows it (and its indices) to fit.
//
// SHADERS are assets/shaders/<name>.vert and .frag in GLSL ES 3.00. The renderer feeds them the
// attributes a_position (vec2, units of the picture), a_texcoord (vec2) and a_colour (vec4, the
// blend colour and alpha), the uniform u_projection (mat4) and the texture in sampler u_texture
// (unit 0). shader_sampler binds a sprite frame's page to the next free unit and, when the shader
// declares a vec4 named after the sampler plus "_rect", sets it to the frame's texture rectangle
// (left, top, right, bottom): the page holds other frames, so a shader that tiles or wraps the
// frame must do so inside that rectangle.
//
// Needs a current OpenGL ES 3.0 context for its whole life (see window.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/graphics.h"
#include "runtime/png_image.h"
#include "runtime/text_layout.h"

namespace rt {

class GlGraphics : public Graphics {
  public:
    GlGraphics();
    ~GlGraphics() override;
    GlGraphics(const GlGraphics&) = delete;
    GlGraphics& operator=(const GlGraphics&) = delete;

    // The catalogue sprites and fonts are looked up in and the folder their files are in
    // (sprites/<name>.png strips, fonts/, shaders/). Files are read when first drawn.
    void attach(const Assets* assets, std::filesystem::path asset_dir);
    FontLibrary& fonts() { return fonts_; }

    // ---- frame structure ----
    void begin_world(const View& view, int clear_colour = 0) override;
    void draw_background(const BackgroundLayer& layer, const View& view) override;
    void end_world() override;
    void begin_overlay() override;
    void end_frame() override;

    // ---- primitives ----
    void draw_sprite(AssetId sprite, double frame, double x, double y, double xscale = 1, double yscale = 1,
                     double angle = 0, int blend = 16777215, double alpha = 1) override;
    void draw_sprite_part(AssetId sprite, double frame, double left, double top, double width, double height,
                          double x, double y, double xscale = 1, double yscale = 1, int blend = 16777215,
                          double alpha = 1, double angle = 0) override;
    void draw_rectangle(double x1, double y1, double x2, double y2, bool outline = false) override;
    void draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3, int c4,
                               bool outline = false) override;
    void draw_circle(double x, double y, double radius, bool outline = false) override;
    void draw_bar(double x1, double y1, double x2, double y2, double amount, int back_colour, int fill_colour,
                  bool show_back) override;
    void draw_text(double x, double y, std::string_view text, double xscale = 1, double yscale = 1,
                   double angle = 0, double sep = -1, double wrap_width = -1) override;
    void draw_text_colour(double x, double y, std::string_view text, double xscale, double yscale,
                          double angle, double sep, double wrap_width, std::array<int, 4> corner_colours,
                          double alpha) override;
    double string_width(std::string_view text, double sep = -1, double wrap_width = -1) override;
    double string_height(std::string_view text, double sep = -1, double wrap_width = -1) override;

    // ---- shaders ----
    void shader_set(AssetId shader) override;
    void shader_reset() override;
    void shader_uniform(std::string_view name, std::span<const float> values) override;
    void shader_sampler(std::string_view name, AssetId sprite, int frame) override;
    void draw_world_image(double x, double y, double xscale, double yscale) override;
    std::array<float, 4> sprite_uvs(AssetId sprite, int frame) override;

    // ---- for the platform, tests and tools ----
    // Draws the finished overlay picture into the current default framebuffer of this size, scaled
    // to fit with black bars. The caller swaps buffers.
    void present(int drawable_w, int drawable_h);
    // The last finished overlay picture, 1080 x 1920, rows top to bottom.
    Image read_overlay();
    // Draw calls of the last finished frame (begin_world to end_frame).
    long draw_calls_last_frame() const { return last_frame_calls_; }
    long draw_calls() const { return calls_; }
    // The compile or link log of a shader that failed ("" if it built or was never used).
    std::string shader_error(AssetId shader) const;
    // Whether a shader that built has an active uniform of this name (one the program uses).
    bool shader_has_uniform(AssetId shader, std::string_view name);

  private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Program {
        unsigned id = 0;
        int projection = -1;
        std::unordered_map<std::string, int> uniforms;
        std::string error;
        int next_unit = 1;
    };
    struct Region {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct SpriteTex {
        bool tried = false;
        std::vector<Region> frames;
    };
    struct Page {
        unsigned tex = 0;
        int shelf_x = 0, shelf_y = 0, shelf_h = 0;
    };
    struct Target {
        unsigned fbo = 0, tex = 0;
        int w = 0, h = 0;
    };

    const Region* frame_region(AssetId sprite, double frame);
    const SpriteTex* sprite_tex(AssetId sprite);
    Region pack(int w, int h, const uint8_t* rgba, int stride_px);
    const Region* ttf_glyph(const FontFace& face, AssetId font, uint32_t code);
    void make_target(Target& t, int w, int h);
    void bind_target(const Target& t, double left, double top, double width, double height);
    Program* program_for(AssetId shader);
    unsigned compile(const std::string& vs, const std::string& fs, std::string& error);
    void use(Program* p);
    void set_texture(unsigned tex);
    void flush();
    void grow_stream(size_t vertices);
    Vertex* emit(size_t vertices);
    bool outside(const float xy[8]) const;
    void set_clip(double left, double top, double width, double height);
    void quad(const float xy[8], float u0, float v0, float u1, float v1, const uint8_t col[4][4]);
    void quad(const float xy[8], float u0, float v0, float u1, float v1, int colour, double alpha);
    void fill_rect(double x1, double y1, double x2, double y2, int colour, double alpha);
    void text(double x, double y, std::string_view text, double xscale, double yscale, double angle,
              double sep, double wrap_width, const std::array<int, 4>& corners, double alpha);
    void white_uv(float& u, float& v) const;

    const Assets* assets_ = nullptr;
    std::filesystem::path dir_;
    FontLibrary fonts_;

    std::vector<Page> pages_;
    std::vector<SpriteTex> sprites_;
    std::unordered_map<uint64_t, Region> ttf_glyphs_;

    Target world_, overlay_;
    float projection_[16]{};
    unsigned projection_serial_ = 0;
    std::unordered_map<unsigned, unsigned> program_serial_;  // program -> projection serial it has

    Program base_;
    std::unordered_map<AssetId, std::unique_ptr<Program>> shaders_;
    Program* current_ = nullptr;  // the program of the pending batch
    Program* chosen_ = nullptr;   // the one shader_set chose (nullptr: base)
    unsigned texture_ = 0;        // the texture of the pending batch
    // The pending batch: batch_used_ vertices of batch_ (whose size is only its storage).
    std::vector<Vertex> batch_;
    size_t batch_used_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t stream_capacity_ = 0, stream_used_ = 0;  // vertices the buffer holds, and already written
    // The picture being drawn, in its units, widened by the margin: left, top, right, bottom.
    float clip_[4] = {};

    long calls_ = 0, frame_start_calls_ = 0, last_frame_calls_ = 0;
};

}  // namespace rt
