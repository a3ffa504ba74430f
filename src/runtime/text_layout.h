// Text layout and font metrics, with no drawing in them: the renderer places glyphs from these
// layouts and the game's measurements (string_width, string_height) come from the same code, so a
// run without a GL context measures text exactly as a run with one.
//
// Sprite fonts: one glyph a frame of a sprite strip, frame i holding character code first + i.
// A glyph is as wide as the opaque columns of its frame and is followed by 1 unit of spacing.
// Ordinary fonts: TrueType files through SDL_ttf, one unit a pixel at the manifest's size.
//
// Layout rules (all distances in font units, before any scaling):
//   - '\n' starts a new line; with a wrap width, words (split at spaces) move to the next line when
//     they would make the line wider than the wrap width; a word wider than it stays whole.
//   - line pitch is sep, or the font's line height when sep is negative;
//   - the text's height is lines x pitch; its width is the widest line's;
//   - horizontal alignment aligns each line on x, vertical alignment the whole block on y.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/assets.h"
#include "runtime/graphics.h"

typedef struct _TTF_Font TTF_Font;

namespace rt {

struct FontFace {
    bool is_sprite = true;
    // Sprite fonts.
    AssetId sprite = kNone;
    int first = 33;
    std::vector<int> glyph_left, glyph_width;  // per frame: first opaque column and opaque width
    int space_width = 4;
    int spacing = 1;
    // Ordinary fonts.
    TTF_Font* ttf = nullptr;
    mutable std::unordered_map<uint32_t, int> ttf_advances;

    int line_height = 0;

    // Width the pen moves over for one character (spacing included).
    double advance(uint32_t code) const;
    // Sprite frame of a code, or -1 when the font has no glyph for it (drawn as a gap).
    int frame_of(uint32_t code) const {
        int f = int(code) - first;
        return code > 32 && f >= 0 && f < int(glyph_width.size()) ? f : -1;
    }
};

// Builds a sprite font's metrics from its strip's alpha (frames of frame_w x frame_h side by side).
FontFace sprite_font_face(const uint8_t* rgba, int strip_w, int strip_h, int frame_w, int frames, int first,
                          int space_width);

struct PlacedGlyph {
    uint32_t code;
    double x, y;  // top-left of the glyph's cell relative to the text's anchor, font units
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    double width = 0, height = 0;  // of the block
    double left = 0, top = 0;      // the block's top-left relative to the anchor, after alignment
    int lines = 0;
};

std::vector<uint32_t> decode_utf8(std::string_view text);
TextLayout layout_text(const FontFace& face, std::string_view text, HAlign halign, VAlign valign, double sep,
                       double wrap_width);

// The fonts of an asset catalogue, loaded when first asked for.
class FontLibrary {
  public:
    FontLibrary() = default;
    FontLibrary(const Assets* assets, std::filesystem::path asset_dir) {
        attach(assets, std::move(asset_dir));
    }
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void attach(const Assets* assets, std::filesystem::path asset_dir);
    const Assets* assets() const { return assets_; }
    const std::filesystem::path& asset_dir() const { return dir_; }

    // nullptr for a missing font or one whose file cannot be read (reported once on stderr).
    const FontFace* face(AssetId font, bool is_sprite);

    double string_width(const DrawState& st, std::string_view text, double sep, double wrap_width);
    double string_height(const DrawState& st, std::string_view text, double sep, double wrap_width);

  private:
    const Assets* assets_ = nullptr;
    std::filesystem::path dir_;
    std::unordered_map<int64_t, std::unique_ptr<FontFace>> faces_;  // nullptr: failed to load
    bool ttf_started_ = false;
};

}  // namespace rt
