// The OpenGL ES renderer: atlas packing, the vertex batch, pictures and shader programs.
#include "runtime/gl_graphics.h"

#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

#include "runtime/room.h"

namespace rt {

namespace {

// Everything drawn here ends up as textured quads in one CPU-side batch, and flush() turns that
// batch into a single GL draw call. Sprite frames and rendered glyphs are loaded on first use and
// packed into shared atlas pages, so a run of draws from one page can stay in one batch. The batch
// has to be flushed before the program, texture, target or a uniform changes, because queued
// vertices carry none of that state. A frame goes from begin_world through end_world to
// begin_overlay, which copies the world picture into the overlay, then to end_frame and present,
// which scales the overlay onto the window.
constexpr int kPageSize = 2048;
constexpr int kPad = 1;  // empty texels between packed frames, so neighbours never bleed in
// Vertices the stream buffer starts with: several frames of a busy level before the first orphaning.
constexpr size_t kStreamVertices = 65536;
// How far outside the picture a primitive's corners may reach and still be drawn, in its units
// (one unit is about one pixel in every picture), so rounding can never drop a touching one.
constexpr float kClipMargin = 1;

// The attribute names must match those that compile() binds to locations 0, 1 and 2, and
// u_projection is looked up by name for the base program and for asset shaders alike.
const char* kBaseVertex = R"(#version 300 es
in vec2 a_position;
in vec2 a_texcoord;
in vec4 a_colour;
uniform mat4 u_projection;
out vec2 v_texcoord;
out vec4 v_colour;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_colour = a_colour;
}
)";

// Texel times vertex colour: a white texel yields the plain colour, which is how untextured shapes
// and white-rendered glyphs get their tint.
const char* kBaseFragment = R"(#version 300 es
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
    o_colour = texture(u_texture, v_texcoord) * v_colour;
}
)";

// Unpacks a colour integer whose lowest byte is red into R, G, B, A bytes. 255 gives pure red and
// 16711680 pure blue. Alpha is clamped to 0..1 and rounded, so 0.5 becomes 127.5 + 0.5 = 128.
void bgr(int c, uint8_t out[4], double alpha) {
    out[0] = uint8_t(c & 255);
    out[1] = uint8_t((c >> 8) & 255);
    out[2] = uint8_t((c >> 16) & 255);
    out[3] = uint8_t(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5);
}

// A file that cannot be opened and an empty file both give an empty string; program_for treats
// either as missing.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Wraps a fractional animation position onto a frame number. With 4 frames, 5.7 floors to 5 and
// wraps to 1.
int frame_index(double frame, int frames) {
    if (frames <= 0) return 0;
    if (frame >= 0 && frame < frames) return int(frame);  // the usual case, without the division
    // Floor rather than truncation keeps negative positions in step: -0.25 floors to -1, the
    // remainder by 4 is still -1, and adding 4 gives the last frame, 3.
    auto f = int64_t(std::floor(frame));
    f %= frames;
    if (f < 0) f += frames;
    return int(f);
}

// Corner points of a w x h rectangle with its local origin at (-ox, -oy), scaled, rotated
// counter-clockwise on screen by angle degrees and moved to (x, y): TL, TR, BR, BL.
void transform_rect(double x, double y, double lx0, double ly0, double lx1, double ly1, double xs, double ys,
                    double angle, float out[8]) {
    if (angle == 0) {
        // Unturned, the sums below reduce exactly to these (a product by 1 or 0 is exact).
        const float l = float(x + lx0 * xs), r = float(x + lx1 * xs);
        const float t = float(y + ly0 * ys), b = float(y + ly1 * ys);
        out[0] = l, out[1] = t, out[2] = r, out[3] = t, out[4] = r, out[5] = b, out[6] = l, out[7] = b;
        return;
    }
    // Screen y grows downwards, so the sine terms have the opposite signs to the textbook
    // rotation. At 90 degrees the local point (10, 0) lands at (x, y - 10), which is up the
    // screen.
    const double rad = angle * std::numbers::pi / 180, c = std::cos(rad), s = std::sin(rad);
    const double px[4] = {lx0, lx1, lx1, lx0}, py[4] = {ly0, ly0, ly1, ly1};
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before turning, so xscale and yscale stretch along the picture's own axes
        // and not along the screen's.
        double ax = px[i] * xs, ay = py[i] * ys;
        out[i * 2] = float(x + ax * c + ay * s);
        out[i * 2 + 1] = float(y - ax * s + ay * c);
    }
}

}  // namespace

// Needs a current GL context. The order matters: the vertex array and both buffers must be bound
// before grow_stream, and the white block must be the first thing packed.
GlGraphics::GlGraphics() {
    std::string err;
    base_.id = compile(kBaseVertex, kBaseFragment, err);
    if (!base_.id) std::fprintf(stderr, "runtime: base shader: %s\n", err.c_str());
    base_.projection = glGetUniformLocation(base_.id, "u_projection");
    glUseProgram(base_.id);
    // Sampler uniforms belong to the program and keep their value, so unit 0 is set once here and
    // flush() just binds the batch's texture there.
    glUniform1i(glGetUniformLocation(base_.id, "u_texture"), 0);
    current_ = &base_;

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);  // part of the vertex array's state from here on
    grow_stream(kStreamVertices);
    glEnableVertexAttribArray(0);
    // These pointers record the buffer bound at this moment. grow_stream later replaces the
    // storage of that same buffer object, so they stay valid and need no second setup.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 0..255 reaches the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, r));

    glEnable(GL_BLEND);
    // Colours are not premultiplied. The separate alpha factors keep an opaque target opaque: with
    // target alpha 1 and source alpha 0.5 the result is 0.5 + 1 * 0.5 = 1, where using the source
    // alpha factor for both would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // The first page starts with a white block that every untextured primitive samples.
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Being first puts the block on page 0 at texel (1, 1), the place that white_uv and the shapes
    // drawn with pages_[0] rely on.
    pack(4, 4, white, 4);

    make_target(overlay_, int(kOverlayWidth), int(kOverlayHeight));
    // A starting size; begin_world remakes this target whenever the view's rounded size differs.
    make_target(world_, 216, 384);
    batch_.resize(4 * 4096);
}

// The GL context must still be current here, since these deletes go to whichever context is bound.
GlGraphics::~GlGraphics() {
    for (auto& p : pages_) glDeleteTextures(1, &p.tex);
    for (Target* t : {&world_, &overlay_}) {
        glDeleteFramebuffers(1, &t->fbo);
        glDeleteTextures(1, &t->tex);
    }
    // A slot whose shader failed to build stays in the map with id 0, so there is no program to
    // delete for it.
    for (auto& [id, p] : shaders_)
        if (p->id) glDeleteProgram(p->id);
    glDeleteProgram(base_.id);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlGraphics::attach(const Assets* assets, std::filesystem::path asset_dir) {
    assets_ = assets;
    dir_ = std::move(asset_dir);
    // asset_dir has been moved from by now, so the fonts are given the stored path.
    fonts_.attach(assets, dir_);
}

// ---------------------------------------------------------------- textures

GlGraphics::Region GlGraphics::pack(int w, int h, const uint8_t* rgba, int stride_px) {
    // A picture too large for an empty page gets a default Region. Callers recognise that by its
    // negative page and draw nothing.
    if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return {};
    // Shelf packing: frames go left to right, and when a row is full the next shelf starts below
    // the tallest frame of that row. A 30-texel frame takes 32 with its padding, so 64 of them
    // fill a 2048-wide shelf and the 65th opens a new one. The test itself moves the shelf, so it
    // is not a pure query.
    auto fits = [&](Page& p) {
        if (p.shelf_x + w + 2 * kPad > kPageSize) {
            p.shelf_y += p.shelf_h;
            p.shelf_x = 0;
            p.shelf_h = 0;
        }
        return p.shelf_y + h + 2 * kPad <= kPageSize;
    };
    // Just the newest page is tried; space left on earlier pages is not revisited.
    if (pages_.empty() || !fits(pages_.back())) {
        flush();  // a new page changes what the bound texture unit holds only for new batches
        Page p;
        glGenTextures(1, &p.tex);
        glBindTexture(GL_TEXTURE_2D, p.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // A new page is cleared so the padding around frames is transparent.
        std::vector<uint8_t> zero(size_t(kPageSize) * kPageSize * 4, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPageSize, kPageSize, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pages_.push_back(p);
        fits(pages_.back());
        // The binding was changed behind set_texture's back, so the remembered texture is
        // forgotten and the next set_texture takes effect.
        texture_ = 0;
    }
    Page& p = pages_.back();
    Region r{int(pages_.size()) - 1, p.shelf_x + kPad, p.shelf_y + kPad, w, h};
    glBindTexture(GL_TEXTURE_2D, p.tex);
    // Lets GL read one frame straight out of a wider strip: each row of w texels is followed by a
    // jump of stride_px. It is put back to 0 afterwards because it would affect other uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride_px);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Uploading does not disturb vertices already queued from this page, as the new texels go into
    // space that no earlier region covers. The batch can therefore go on with its own texture.
    if (texture_) glBindTexture(GL_TEXTURE_2D, texture_);
    p.shelf_x += w + 2 * kPad;
    p.shelf_h = std::max(p.shelf_h, h + 2 * kPad);
    return r;
}

// Loads a sprite's strip the first time it is asked for and packs each frame separately, so frames
// of one sprite may sit on different pages. Gives null for an unknown sprite or one without any
// loaded frame.
const GlGraphics::SpriteTex* GlGraphics::sprite_tex(AssetId sprite) {
    const SpriteInfo* info = assets_ ? assets_->sprite_info_or_null(sprite) : nullptr;
    if (!info) return nullptr;
    if (sprites_.size() <= size_t(sprite)) sprites_.resize(size_t(sprite) + 1);
    SpriteTex& t = sprites_[size_t(sprite)];
    if (!t.tried) {
        // Set before loading, so a missing or broken picture is reported once and not reloaded on
        // each draw.
        t.tried = true;
        std::string err;
        auto img = load_png((dir_ / "sprites" / (info->name + ".png")).string(), &err);
        if (!img) {
            std::fprintf(stderr, "runtime: sprite %s: %s\n", info->name.c_str(), err.c_str());
        } else {
            // Frames sit side by side; a strip shorter than the manifest says gives fewer frames.
            int fw = std::min(info->width, img->width), fh = std::min(info->height, img->height);
            for (int i = 0; i < info->frames && (i + 1) * fw <= img->width; ++i)
                t.frames.push_back(pack(fw, fh, img->rgba.data() + size_t(i * fw) * 4, img->width));
        }
    }
    return t.frames.empty() ? nullptr : &t;
}

// The common lookup for sprite drawing: loads on demand, wraps the frame number, and gives null
// both for a missing sprite and for a frame that did not fit on a page.
const GlGraphics::Region* GlGraphics::frame_region(AssetId sprite, double frame) {
    const SpriteTex* t = sprite_tex(sprite);
    if (!t) return nullptr;
    const Region& r = t->frames[size_t(frame_index(frame, int(t->frames.size())))];
    return r.page < 0 ? nullptr : &r;
}

const GlGraphics::Region* GlGraphics::ttf_glyph(const FontFace& face, AssetId font, uint32_t code) {
    // The font goes in the upper 32 bits and the character in the lower, so font 2 with code 65
    // has the key 0x200000041. The same character in two fonts gets two entries.
    uint64_t key = (uint64_t(uint32_t(font)) << 32) | code;
    if (auto it = ttf_glyphs_.find(key); it != ttf_glyphs_.end())
        return it->second.page < 0 ? nullptr : &it->second;
    Region r;
    // Rendered in white, so the vertex colour alone decides the text's colour and one cached glyph
    // serves all colours.
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(face.ttf, code, SDL_Color{255, 255, 255, 255})) {
        if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
            // The surface may pad its rows, so its pitch in bytes is turned into a row length in
            // pixels.
            r = pack(c->w, c->h, static_cast<const uint8_t*>(c->pixels), c->pitch / 4);
            SDL_FreeSurface(c);
        }
        SDL_FreeSurface(s);
    }
    // Failures are stored too, with a negative page, so a glyph that cannot be rendered is not
    // attempted again for each string.
    auto& stored = ttf_glyphs_[key] = r;
    return stored.page < 0 ? nullptr : &stored;
}

void GlGraphics::white_uv(float& u, float& v) const {
    // The white block covers texels 1 to 4, so 3.5 is the centre of texel 3, with white on all
    // sides of it.
    u = float(kPad + 2.5) / kPageSize;
    v = float(kPad + 2.5) / kPageSize;
}

// Bounds of a frame in page coordinates, 0 to 1. A frame that cannot be found gives the whole
// texture range.
std::array<float, 4> GlGraphics::sprite_uvs(AssetId sprite, int frame) {
    const Region* r = frame_region(sprite, frame);
    if (!r) return {0, 0, 1, 1};
    return {float(r->x) / kPageSize, float(r->y) / kPageSize, float(r->x + r->w) / kPageSize,
            float(r->y + r->h) / kPageSize};
}

// ---------------------------------------------------------------- pictures

void GlGraphics::make_target(Target& t, int w, int h) {
    // Queued vertices may sample the texture that is about to be deleted, so they must be drawn
    // first.
    flush();
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.tex);
    }
    t.w = w;
    t.h = h;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Smoothed when shown smaller than its own size, hard-edged when enlarged.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The new texture is now bound in place of the batch's, so the remembered one no longer holds.
    texture_ = 0;
}

// Units of the picture map to its pixels with y down; the picture's texture therefore holds its
// top row at v = 1.
void GlGraphics::bind_target(const Target& t, double left, double top, double width, double height) {
    // What is queued belongs to the previous target and projection and must be drawn before either
    // changes.
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.w, t.h);
    std::memset(projection_, 0, sizeof projection_);
    // Column-major matrix that maps the picture's edges to -1 and 1. With left = 100 and width =
    // 216, x = 100 gives -1 and x = 316 gives 1. The y scale is negative, so top maps to 1 and top
    // + height to -1.
    projection_[0] = float(2 / width);
    projection_[5] = float(-2 / height);
    projection_[10] = 1;
    projection_[12] = float(-1 - 2 * left / width);
    projection_[13] = float(1 + 2 * top / height);
    projection_[15] = 1;
    // Programs are not updated here. Each one compares this number with the one it last saw when
    // flush() uses it, so a program that is not used costs no upload.
    ++projection_serial_;
    // The clip box must follow the projection, or outside() would drop primitives that are visible
    // in the new target.
    set_clip(left, top, width, height);
}

void GlGraphics::begin_world(const View& view, int clear_colour) {
    frame_start_calls_ = calls_;
    // The target has one pixel per unit of the view, and at least one each way, as GL cannot
    // render into an empty texture.
    int w = std::max(1, int(std::lround(view.width))), h = std::max(1, int(std::lround(view.height)));
    if (w != world_.w || h != world_.h) make_target(world_, w, h);
    bind_target(world_, view.x, view.y, view.width, view.height);
    // Colours are blue-green-red integers.
    glClearColor(float(clear_colour & 0xFF) / 255.f, float((clear_colour >> 8) & 0xFF) / 255.f,
                 float((clear_colour >> 16) & 0xFF) / 255.f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlGraphics::draw_background(const BackgroundLayer& layer, const View& view) {
    const Region* r = frame_region(layer.sprite, layer.frame);
    if (!r) return;
    double w = r->w;
    double x0 = layer.x;
    // Starts at the last tile edge at or left of the view. With layer.x = 0, w = 216 and view.x =
    // 500, floor(500 / 216) = 2 gives 432. A view 216 wide ends at 716, so tiles are drawn at 432
    // and 648.
    if (layer.tile_x) x0 = layer.x + std::floor((view.x - layer.x) / w) * w;
    do {
        draw_sprite_part(layer.sprite, layer.frame, 0, 0, r->w, r->h, x0, layer.y);
        x0 += w;
    } while (layer.tile_x && x0 < view.x + view.width);
}

void GlGraphics::end_world() {
    flush();
}

void GlGraphics::begin_overlay() {
    bind_target(overlay_, 0, 0, kOverlayWidth, kOverlayHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The first copy of the world into the overlay goes through the base program. The chosen
    // shader is set aside for it and then put back for later draws.
    Program* keep = chosen_;
    chosen_ = nullptr;
    draw_world_image(0, 0, 1, 1);
    chosen_ = keep;
}

void GlGraphics::end_frame() {
    flush();
    // Counts the draw calls since begin_world. Calls made by a present that follows are outside
    // the figure.
    last_frame_calls_ = calls_ - frame_start_calls_;
}

// Draws the world picture stretched to the overlay's size times the given scales, through the
// chosen shader if there is one.
void GlGraphics::draw_world_image(double x, double y, double xscale, double yscale) {
    flush();
    use(chosen_ ? chosen_ : &base_);
    set_texture(world_.tex);
    float xy[8];
    transform_rect(x, y, 0, 0, kOverlayWidth, kOverlayHeight, xscale, yscale, 0, xy);
    // v runs from 1 at the top to 0 at the bottom because render targets hold their top row at v =
    // 1.
    quad(xy, 0, 1, 1, 0, 16777215, state.alpha);
    flush();
}

void GlGraphics::present(int drawable_w, int drawable_h) {
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_w, drawable_h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::memset(projection_, 0, sizeof projection_);
    // Window pixels, with (0, 0) at the top left, become the drawing units, so the rectangle below
    // can be given in whole pixels.
    projection_[0] = float(2.0 / drawable_w);
    projection_[5] = float(-2.0 / drawable_h);
    projection_[10] = 1;
    projection_[12] = -1;
    projection_[13] = 1;
    projection_[15] = 1;
    ++projection_serial_;
    set_clip(0, 0, drawable_w, drawable_h);
    // The smaller ratio makes the whole picture fit with its proportions kept; the rest stays in
    // the black just cleared.
    double scale = std::min(drawable_w / kOverlayWidth, drawable_h / kOverlayHeight);
    double w = kOverlayWidth * scale, h = kOverlayHeight * scale;
    // Rounded down to a whole pixel: a picture 901 wide in a window of 1000 leaves 99, and half of
    // that, 49.5, becomes 49.
    double l = std::floor((drawable_w - w) / 2), t = std::floor((drawable_h - h) / 2);
    use(&base_);
    set_texture(overlay_.tex);
    float xy[8] = {float(l),     float(t),     float(l + w), float(t),
                   float(l + w), float(t + h), float(l),     float(t + h)};
    quad(xy, 0, 1, 1, 0, 16777215, 1);
    flush();
}

// Draws what is still queued, then reads the overlay back as a top-down, opaque image. The
// overlay's framebuffer stays bound afterwards.
Image GlGraphics::read_overlay() {
    flush();
    Image img;
    img.width = overlay_.w;
    img.height = overlay_.h;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, overlay_.fbo);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows run bottom to top.
    size_t row = size_t(img.width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays where it is.
    for (int y = 0; y < img.height / 2; ++y) {
        uint8_t* a = img.rgba.data() + size_t(y) * row;
        uint8_t* b = img.rgba.data() + size_t(img.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// ---------------------------------------------------------------- batch

void GlGraphics::use(Program* p) {
    if (p == current_) return;
    flush();
    current_ = p;
}

void GlGraphics::set_texture(unsigned tex) {
    if (tex == texture_) return;
    flush();
    texture_ = tex;
}

// Draws the queued quads with the current program and texture. The vertices are appended to a
// stream buffer after those of earlier batches, so the GPU may still be reading the older part
// while this one is written.
void GlGraphics::flush() {
    if (batch_used_ == 0) return;
    glUseProgram(current_->id);
    // Uniforms are kept per program, so each program remembers which projection it was last given
    // and gets a new one when the serial has moved on.
    if (program_serial_[current_->id] != projection_serial_) {
        glUniformMatrix4fv(current_->projection, 1, GL_FALSE, projection_);
        program_serial_[current_->id] = projection_serial_;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (stream_used_ + batch_used_ > stream_capacity_) {
        // A batch of 100000 vertices does not fit a buffer of 65536, so the buffer grows to
        // max(100000, 131072) = 131072. A batch that merely finds the rest of the buffer too short
        // gets fresh storage of the same size.
        if (batch_used_ > stream_capacity_)
            grow_stream(std::max(batch_used_, 2 * stream_capacity_));
        else  // orphaned: what was drawn from the old storage keeps it until the GPU is done
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream_capacity_ * sizeof(Vertex)), nullptr,
                         GL_STREAM_DRAW);
        stream_used_ = 0;
    }
    const GLintptr offset = GLintptr(stream_used_ * sizeof(Vertex));
    const GLsizeiptr bytes = GLsizeiptr(batch_used_ * sizeof(Vertex));
    // The range was never written since the storage was (re)made, so nothing can be reading it.
    if (void* to =
            glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes,
                             GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)) {
        std::memcpy(to, batch_.data(), size_t(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // The slower path for when mapping fails; it writes the same bytes to the same range.
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, batch_.data());
    }
    // The index buffer already holds the pattern for the whole stream, so the batch is picked by
    // where its indices start. With 8 vertices used before it, that is index 12, byte 48, whose
    // quad refers to vertices 8 to 11. This holds as long as vertices are queued in fours.
    glDrawElements(GL_TRIANGLES, GLsizei(batch_used_ / 4 * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(stream_used_ / 4 * 6 * sizeof(uint32_t)));
    stream_used_ += batch_used_;
    ++calls_;
    batch_used_ = 0;
}

// New storage for at least this many vertices (a whole number of quads) and the indices that draw
// them; the vertex array and both buffers are bound.
void GlGraphics::grow_stream(size_t vertices) {
    // Rounded up to whole quads: 5 vertices become 8.
    stream_capacity_ = (vertices + 3) / 4 * 4;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream_capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    std::vector<uint32_t> index(stream_capacity_ / 4 * 6);
    for (size_t q = 0; q < stream_capacity_ / 4; ++q) {
        const auto v = uint32_t(q * 4);
        // Two triangles per quad sharing the diagonal from its first to its third corner. Quad 1
        // gets 4, 5, 6 and 4, 6, 7, so corners must be given in order around the edge.
        const uint32_t six[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::memcpy(&index[q * 6], six, sizeof six);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index.size() * sizeof(uint32_t)), index.data(),
                 GL_STATIC_DRAW);
    stream_used_ = 0;
}

// Reserves room at the end of the batch for the caller to fill in. The pointer is good until the
// next emit, which may move the storage. Counts must be multiples of 4, because flush() turns them
// into quads.
GlGraphics::Vertex* GlGraphics::emit(size_t vertices) {
    // At least doubling keeps the copying rare while a busy scene fills the batch for the first
    // time.
    if (batch_used_ + vertices > batch_.size())
        batch_.resize(std::max(2 * batch_.size(), batch_used_ + vertices));
    Vertex* v = batch_.data() + batch_used_;
    batch_used_ += vertices;
    return v;
}

void GlGraphics::set_clip(double left, double top, double width, double height) {
    clip_[0] = float(left) - kClipMargin;
    clip_[1] = float(top) - kClipMargin;
    clip_[2] = float(left + width) + kClipMargin;
    clip_[3] = float(top + height) + kClipMargin;
}

// Tests the bounding box of the four corners against the clip box. A turned quad may be kept
// although it misses the picture, but one that touches it is not dropped.
bool GlGraphics::outside(const float xy[8]) const {
    const float l = std::min(std::min(xy[0], xy[2]), std::min(xy[4], xy[6]));
    const float r = std::max(std::max(xy[0], xy[2]), std::max(xy[4], xy[6]));
    const float t = std::min(std::min(xy[1], xy[3]), std::min(xy[5], xy[7]));
    const float b = std::max(std::max(xy[1], xy[3]), std::max(xy[5], xy[7]));
    return r < clip_[0] || l > clip_[2] || b < clip_[1] || t > clip_[3];
}

// Corners, texture coordinates and colours all run top left, top right, bottom right, bottom left,
// to match transform_rect and the index pattern.
void GlGraphics::quad(const float xy[8], float u0, float v0, float u1, float v1, const uint8_t col[4][4]) {
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    Vertex* out = emit(4);
    for (int i = 0; i < 4; ++i)
        out[i] = Vertex{xy[i * 2], xy[i * 2 + 1], us[i], vs[i], col[i][0], col[i][1], col[i][2], col[i][3]};
}

void GlGraphics::quad(const float xy[8], float u0, float v0, float u1, float v1, int colour, double alpha) {
    uint8_t c[4][4];
    bgr(colour, c[0], alpha);
    for (int i = 1; i < 4; ++i) std::memcpy(c[i], c[0], 4);
    quad(xy, u0, v0, u1, v1, c);
}

// ---------------------------------------------------------------- primitives

void GlGraphics::draw_sprite(AssetId sprite, double frame, double x, double y, double xscale, double yscale,
                             double angle, int blend, double alpha) {
    const Region* r = frame_region(sprite, frame);
    if (!r) return;
    const SpriteInfo& info = assets_->sprite_info(sprite);
    float xy[8];
    // The origin is the local zero point, so scaling and turning happen around it. A 32 x 32 frame
    // with its origin at (16, 16) spans -16 to 16 both ways.
    transform_rect(x, y, -info.origin_x, -info.origin_y, r->w - info.origin_x, r->h - info.origin_y, xscale,
                   yscale, angle, xy);
    // Tested before use() and set_texture(), so an off-screen sprite on another page does not
    // break up the batch.
    if (outside(xy)) return;
    use(chosen_ ? chosen_ : &base_);
    set_texture(pages_[size_t(r->page)].tex);
    quad(xy, float(r->x) / kPageSize, float(r->y) / kPageSize, float(r->x + r->w) / kPageSize,
         float(r->y + r->h) / kPageSize, blend, alpha);
}

void GlGraphics::draw_sprite_part(AssetId sprite, double frame, double left, double top, double width,
                                  double height, double x, double y, double xscale, double yscale, int blend,
                                  double alpha, double angle) {
    const Region* r = frame_region(sprite, frame);
    if (!r) return;
    // Clip the rectangle to the frame, moving the drawn corner with the clipped edge (along the turned axes).
    double l = std::max(0.0, left), t = std::max(0.0, top);
    double rr = std::min(double(r->w), left + width), b = std::min(double(r->h), top + height);
    if (rr <= l || b <= t) return;
    // With left = -4, width = 20 and xscale = 2, the part is cut to texels 0 to 16 and its drawn
    // corner moves right by 4 * 2 = 8, so the visible texels land where they would have without
    // the cut.
    double ox = (l - left) * xscale, oy = (t - top) * yscale;
    if (angle == 0) {  // the turned sums below, exactly, without the cosine and sine
        x += ox;
        y += oy;
    } else {
        double rad = angle * std::numbers::pi / 180, c = std::cos(rad), s = std::sin(rad);
        x += ox * c + oy * s;
        y += -ox * s + oy * c;
    }
    float xy[8];
    transform_rect(x, y, 0, 0, rr - l, b - t, xscale, yscale, angle, xy);
    if (outside(xy)) return;
    use(chosen_ ? chosen_ : &base_);
    set_texture(pages_[size_t(r->page)].tex);
    quad(xy, float((r->x + l) / kPageSize), float((r->y + t) / kPageSize), float((r->x + rr) / kPageSize),
         float((r->y + b) / kPageSize), blend, alpha);
}

void GlGraphics::fill_rect(double x1, double y1, double x2, double y2, int colour, double alpha) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // Both corners belong to the rectangle, hence the added 1: (0, 0)-(9, 9) covers 10 x 10 units.
    float xy[8] = {float(x1),     float(y1),     float(x2 + 1), float(y1),
                   float(x2 + 1), float(y2 + 1), float(x1),     float(y2 + 1)};
    if (outside(xy)) return;
    use(chosen_ ? chosen_ : &base_);
    set_texture(pages_[0].tex);
    float u, v;
    white_uv(u, v);
    // All four corners share one texture point inside the white block, so the colour comes from
    // the vertices alone.
    quad(xy, u, v, u, v, colour, alpha);
}

void GlGraphics::draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    draw_rectangle_colour(x1, y1, x2, y2, state.colour, state.colour, state.colour, state.colour, outline);
}

void GlGraphics::draw_rectangle_colour(double x1, double y1, double x2, double y2, int c1, int c2, int c3,
                                       int c4, bool outline) {
    if (outline) {
        double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
        // The four one-unit edges; corner colours are not blended along an outline.
        fill_rect(l, t, r, t, c1, state.alpha);
        fill_rect(l, b, r, b, c4, state.alpha);
        fill_rect(l, t, l, b, c1, state.alpha);
        fill_rect(r, t, r, b, c2, state.alpha);
        return;
    }
    // Corners follow the points as given: c1 at (x1, y1), c3 at (x2, y2).
    float xa = float(std::min(x1, x2)), xb = float(std::max(x1, x2) + 1);
    float ya = float(std::min(y1, y2)), yb = float(std::max(y1, y2) + 1);
    float xy[8] = {xa, ya, xb, ya, xb, yb, xa, yb};
    if (outside(xy)) return;
    use(chosen_ ? chosen_ : &base_);
    set_texture(pages_[0].tex);
    float u, v;
    white_uv(u, v);
    uint8_t c[4][4];
    bgr(c1, c[0], state.alpha);
    bgr(c2, c[1], state.alpha);
    bgr(c3, c[2], state.alpha);
    bgr(c4, c[3], state.alpha);
    quad(xy, u, v, u, v, c);
}

void GlGraphics::draw_circle(double x, double y, double radius, bool outline) {
    const float box[8] = {float(x - radius), float(y - radius), float(x + radius), float(y - radius),
                          float(x + radius), float(y + radius), float(x - radius), float(y + radius)};
    if (outside(box)) return;
    use(chosen_ ? chosen_ : &base_);
    set_texture(pages_[0].tex);
    float u, v;
    white_uv(u, v);
    uint8_t c[4];
    bgr(state.colour, c, state.alpha);
    // Larger circles get more slices, within limits: radius 10 gives 7 and is raised to 16, radius
    // 100 gives 75, and from radius 128 on it stays at 96.
    int n = std::clamp(int(radius * 0.75), 16, 96);
    // An outline is a ring one unit thick, lying inside the radius. For a filled circle the inner
    // radius is 0, so the inner points fall on the centre.
    double inner = outline ? std::max(0.0, radius - 1) : 0;
    for (int i = 0; i < n; ++i) {
        double a0 = 2 * std::numbers::pi * i / n, a1 = 2 * std::numbers::pi * (i + 1) / n;
        float ox0 = float(x + radius * std::cos(a0)), oy0 = float(y + radius * std::sin(a0));
        float ox1 = float(x + radius * std::cos(a1)), oy1 = float(y + radius * std::sin(a1));
        float ix0 = float(x + inner * std::cos(a0)), iy0 = float(y + inner * std::sin(a0));
        float ix1 = float(x + inner * std::cos(a1)), iy1 = float(y + inner * std::sin(a1));
        auto vert = [&](float px, float py) { return Vertex{px, py, u, v, c[0], c[1], c[2], c[3]}; };
        // A slice of the ring, or of the disc: there its last corner is its third, and the quad's
        // second triangle has no area.
        Vertex* out = emit(4);
        out[0] = vert(ix0, iy0);
        out[1] = vert(ox0, oy0);
        out[2] = vert(ox1, oy1);
        out[3] = outline ? vert(ix1, iy1) : out[2];
    }
}

void GlGraphics::draw_bar(double x1, double y1, double x2, double y2, double amount, int back_colour,
                          int fill_colour, bool show_back) {
    if (show_back) fill_rect(x1, y1, x2, y2, back_colour, state.alpha);
    amount = std::clamp(amount, 0.0, 100.0);
    if (amount <= 0) return;
    double l = std::min(x1, x2), r = std::max(x1, x2);
    // The filled part spans amount percent of the bar's full (both-corners) width.
    double right = l + (r - l + 1) * amount / 100 - 1;
    fill_rect(l, y1, right, y2, fill_colour, state.alpha);
}

// ---------------------------------------------------------------- text

double GlGraphics::string_width(std::string_view text, double sep, double wrap_width) {
    return fonts_.string_width(state, text, sep, wrap_width);
}

double GlGraphics::string_height(std::string_view text, double sep, double wrap_width) {
    return fonts_.string_height(state, text, sep, wrap_width);
}

void GlGraphics::draw_text(double x, double y, std::string_view text, double xscale, double yscale,
                           double angle, double sep, double wrap_width) {
    // One colour for all four corners, which lets text() skip the per-glyph blending.
    int c = state.colour;
    this->text(x, y, text, xscale, yscale, angle, sep, wrap_width, {c, c, c, c}, state.alpha);
}

void GlGraphics::draw_text_colour(double x, double y, std::string_view text, double xscale, double yscale,
                                  double angle, double sep, double wrap_width,
                                  std::array<int, 4> corner_colours, double alpha) {
    this->text(x, y, text, xscale, yscale, angle, sep, wrap_width, corner_colours, alpha);
}

// Lays the string out around the local origin, then turns each glyph's rectangle into a quad, so
// scale and angle act on the text as one block around (x, y).
void GlGraphics::text(double x, double y, std::string_view str, double xscale, double yscale, double angle,
                      double sep, double wrap_width, const std::array<int, 4>& corners, double alpha) {
    const FontFace* face = fonts_.face(state.font, state.font_is_sprite);
    if (!face) return;
    TextLayout lay = layout_text(*face, str, state.halign, state.valign, sep, wrap_width);
    if (lay.glyphs.empty()) return;
    bool same = corners[0] == corners[1] && corners[1] == corners[2] && corners[2] == corners[3];
    uint8_t cc[4][4];
    // Corner colours come in the order top left, top right, bottom right, bottom left.
    for (int i = 0; i < 4; ++i) bgr(corners[size_t(i)], cc[i], alpha);
    // Corner colours spread over the text's block, bilinearly.
    auto colour_at = [&](double lx, double ly, uint8_t out[4]) {
        // The position within the block as a fraction: with left = -50 and width = 100, a glyph
        // edge at 0 gives 0.5. A block without width or height uses its left or top colour instead
        // of dividing by zero.
        double fx = lay.width > 0 ? std::clamp((lx - lay.left) / lay.width, 0.0, 1.0) : 0;
        double fy = lay.height > 0 ? std::clamp((ly - lay.top) / lay.height, 0.0, 1.0) : 0;
        for (int k = 0; k < 4; ++k) {
            // Blends along the top and bottom edges first and then between them. Halfway between 0
            // and 255 is 127.5, stored as 128.
            double top = cc[0][k] + (cc[1][k] - cc[0][k]) * fx;
            double bottom = cc[3][k] + (cc[2][k] - cc[3][k]) * fx;
            out[k] = uint8_t(std::lround(top + (bottom - top) * fy));
        }
    };
    use(chosen_ ? chosen_ : &base_);
    for (const PlacedGlyph& g : lay.glyphs) {
        const Region* r = nullptr;
        double sl = 0, sw = 0;
        if (face->is_sprite) {
            int f = face->frame_of(g.code);
            // The sprite font has no frame for this character. Its quad is skipped, while the
            // other glyphs keep the places the layout gave them.
            if (f < 0) continue;
            r = frame_region(face->sprite, f);
            if (!r) continue;
            sl = face->glyph_left[size_t(f)];
            // Sprite fonts draw just the glyph's own columns out of the frame. The width is
            // limited to what the frame has left, so a neighbour in the atlas is not shown.
            sw = std::min<double>(face->glyph_width[size_t(f)], r->w - sl);
        } else {
            // May render and pack a new glyph in the middle of a string. pack() flushes by itself
            // if that needs a new page, and the texture is chosen afterwards.
            r = ttf_glyph(*face, state.font, g.code);
            if (!r) continue;
            sw = r->w;
        }
        double lx0 = g.x, ly0 = g.y, lx1 = g.x + sw, ly1 = g.y + r->h;
        float xy[8];
        transform_rect(x, y, lx0, ly0, lx1, ly1, xscale, yscale, angle, xy);
        if (outside(xy)) continue;
        // Glyphs of one string can lie on different pages; the batch is broken only where the page
        // changes.
        set_texture(pages_[size_t(r->page)].tex);
        float u0 = float((r->x + sl) / kPageSize), v0 = float(r->y) / kPageSize;
        float u1 = float((r->x + sl + sw) / kPageSize), v1 = float(r->y + r->h) / kPageSize;
        if (same) {
            quad(xy, u0, v0, u1, v1, cc);
        } else {
            uint8_t c[4][4];
            // Each glyph corner is coloured by its place in the whole block, so neighbouring
            // glyphs continue one gradient. Unscaled, unturned layout positions are used, so the
            // gradient turns with the text.
            colour_at(lx0, ly0, c[0]);
            colour_at(lx1, ly0, c[1]);
            colour_at(lx1, ly1, c[2]);
            colour_at(lx0, ly1, c[3]);
            quad(xy, u0, v0, u1, v1, c);
        }
    }
}

// ---------------------------------------------------------------- shaders

unsigned GlGraphics::compile(const std::string& vs, const std::string& fs, std::string& error) {
    auto stage = [&](GLenum type, const std::string& src) -> GLuint {
        GLuint s = glCreateShader(type);
        const char* p = src.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    // Both stages are compiled before either is checked, so one run reports the errors of both.
    GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Fixed locations let one vertex array serve every program. They take effect at link time, so
    // they have to be set before glLinkProgram.
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_texcoord");
    glBindAttribLocation(p, 2, "a_colour");
    glLinkProgram(p);
    // A shader attached to a program is merely marked here and goes away together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error += "link: " + std::string(log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Builds an asset's shader on first use and keeps the result. A failed build keeps its slot with
// id 0 and its message, so it is reported once and not compiled again.
GlGraphics::Program* GlGraphics::program_for(AssetId shader) {
    if (!assets_ || shader < 0 || size_t(shader) >= assets_->shaders().size()) return nullptr;
    auto& slot = shaders_[shader];
    if (!slot) {
        slot = std::make_unique<Program>();
        const std::string& name = assets_->shader_name(shader);
        std::string vs = read_text(dir_ / "shaders" / (name + ".vert"));
        std::string fs = read_text(dir_ / "shaders" / (name + ".frag"));
        if (vs.empty() || fs.empty()) {
            slot->error = "missing " + (dir_ / "shaders" / name).string() + ".vert or .frag";
        } else {
            slot->id = compile(vs, fs, slot->error);
        }
        if (slot->id) {
            slot->projection = glGetUniformLocation(slot->id, "u_projection");
            // glUniform acts on the program in use, so the new one is made current for a moment
            // and the batch's program is then restored.
            glUseProgram(slot->id);
            glUniform1i(glGetUniformLocation(slot->id, "u_texture"), 0);
            glUseProgram(current_->id);
        } else {
            std::fprintf(stderr, "runtime: shader %s: %s\n", name.c_str(), slot->error.c_str());
        }
    }
    return slot->id ? slot.get() : nullptr;
}

std::string GlGraphics::shader_error(AssetId shader) const {
    auto it = shaders_.find(shader);
    // Empty also for a shader that has not been asked for yet, since slots are filled on first
    // use.
    return it == shaders_.end() ? std::string() : it->second->error;
}

// Builds the shader if needed. A uniform that is declared but has no effect on the output may be
// removed by the GLSL compiler and then counts as absent.
bool GlGraphics::shader_has_uniform(AssetId shader, std::string_view name) {
    Program* p = program_for(shader);
    return p && glGetUniformLocation(p->id, std::string(name).c_str()) >= 0;
}

void GlGraphics::shader_set(AssetId shader) {
    // Draws queued so far belong to the previous choice. The new program becomes current when the
    // next primitive calls use().
    flush();
    // A shader that did not build draws plainly, so the picture stays readable.
    chosen_ = program_for(shader);
    // Unit 0 carries the batch's texture, so extra samplers are numbered from 1 again each time
    // the shader is chosen.
    if (chosen_) chosen_->next_unit = 1;
}

void GlGraphics::shader_reset() {
    // Queued draws still need the shader that is being dropped.
    flush();
    chosen_ = nullptr;
}

void GlGraphics::shader_uniform(std::string_view name, std::span<const float> values) {
    if (!chosen_ || values.empty()) return;
    // Vertices already queued must be drawn with the old value, because a uniform applies to a
    // whole draw call.
    flush();
    std::string key(name);
    auto it = chosen_->uniforms.find(key);
    // Locations are looked up once per name and program. A name the program lacks is stored as -1
    // and ignored from then on.
    if (it == chosen_->uniforms.end())
        it = chosen_->uniforms.emplace(key, glGetUniformLocation(chosen_->id, key.c_str())).first;
    if (it->second < 0) return;
    glUseProgram(chosen_->id);
    auto n = values.size();
    if (n == 1)
        glUniform1fv(it->second, 1, values.data());
    else if (n == 2)
        glUniform2fv(it->second, 1, values.data());
    else if (n == 3)
        glUniform3fv(it->second, 1, values.data());
    else if (n == 4)
        glUniform4fv(it->second, 1, values.data());
    else
        glUniform1fv(it->second, GLsizei(n), values.data());
    // Back to the batch's program, which differs from the chosen one until a primitive has called
    // use().
    glUseProgram(current_->id);
}

// Gives the chosen shader a sprite frame as an extra texture. The sampler sees the whole atlas
// page, so the frame's bounds are passed in a vec4 uniform named after the sampler with "_rect"
// added, if the shader has one.
void GlGraphics::shader_sampler(std::string_view name, AssetId sprite, int frame) {
    if (!chosen_) return;
    const Region* r = frame_region(sprite, frame);
    if (!r) return;
    flush();
    int loc = glGetUniformLocation(chosen_->id, std::string(name).c_str());
    if (loc < 0) return;
    int unit = std::min(chosen_->next_unit++, 7);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, pages_[size_t(r->page)].tex);
    // Unit 0 must be active again, because pack() and make_target() bind their textures to
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(chosen_->id);
    glUniform1i(loc, unit);
    // The page holds other frames too: a shader that tiles or wraps the frame needs its bounds.
    int rect = glGetUniformLocation(chosen_->id, (std::string(name) + "_rect").c_str());
    if (rect >= 0) glUniform4fv(rect, 1, sprite_uvs(sprite, frame).data());
    glUseProgram(current_->id);
}

}  // namespace rt
