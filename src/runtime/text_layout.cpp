// Font metrics from sprite strips and SDL_ttf, and the line breaking and alignment of texts.
#include "runtime/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "runtime/png_image.h"

namespace rt {

// Measures text and places its glyphs without drawing them. FontLibrary::face loads a font on
// first request and caches it; layout_text decodes a string, breaks it into lines and aligns them,
// taking character widths from FontFace::advance. string_width and string_height run that same
// layout and return one side of it. TrueType advances are cached inside the face even through a
// const reference, and a glyph whose metrics fail is cached as 0.
double FontFace::advance(uint32_t code) const {
    if (is_sprite) {
        int f = frame_of(code);
        return (f < 0 ? space_width : glyph_width[size_t(f)]) + spacing;
    }
    if (!ttf) return 0;
    auto it = ttf_advances.find(code);
    if (it != ttf_advances.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(ttf, code, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    ttf_advances.emplace(code, adv);
    return adv;
}

FontFace sprite_font_face(const uint8_t* rgba, int strip_w, int strip_h, int frame_w, int frames, int first,
                          int space_width) {
    FontFace f;
    f.is_sprite = true;
    f.first = first;
    f.space_width = space_width;
    f.line_height = strip_h;
    // Finds the first and last column with a non-zero alpha in each frame: opaque columns 3 to 9
    // give a left of 3 and a width of 7.
    for (int i = 0; i < frames; ++i) {
        int lo = -1, hi = -1;
        for (int x = 0; x < frame_w; ++x) {
            int sx = i * frame_w + x;
            // Columns beyond the strip count as empty; reading them would run into the next pixel
            // row.
            if (sx >= strip_w) break;
            bool opaque = false;
            for (int y = 0; y < strip_h && !opaque; ++y)
                opaque = rgba[(size_t(y) * size_t(strip_w) + size_t(sx)) * 4 + 3] != 0;
            if (opaque) {
                if (lo < 0) lo = x;
                hi = x;
            }
        }
        // An empty frame is a glyph the font lacks: it takes a space's room.
        f.glyph_left.push_back(lo < 0 ? 0 : lo);
        f.glyph_width.push_back(lo < 0 ? space_width : hi - lo + 1);
    }
    return f;
}

std::vector<uint32_t> decode_utf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // n is the number of continuation bytes the lead byte announces; -1 marks a byte that
        // cannot start a sequence, such as 0x80 to 0xBF.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second test catches a sequence cut off by the end of the string, before its missing
        // bytes are read.
        if (n < 0 || i + size_t(n) >= s.size()) {
            // A stray byte stands for itself, so Latin-1 texts still show something.
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For Ñ (C3 91), n is 1 and C3 & 1F is
        // 3; the loop then makes 3 << 6 | 0x11, which is 209.
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto cc = uint8_t(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is consumed, so the bytes after it are decoded afresh.
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(n) + 1;
    }
    return out;
}

namespace {

struct Line {
    std::vector<uint32_t> codes;
    double width = 0;
};

double width_of(const FontFace& face, const std::vector<uint32_t>& codes, size_t a, size_t b) {
    double w = 0;
    for (size_t i = a; i < b; ++i) w += face.advance(codes[i]);
    return w;
}

// The spacing after a line's last glyph is not part of its width.
double trimmed(const FontFace& face, double w) {
    return w > 0 && face.is_sprite ? w - face.spacing : w;
}

std::vector<Line> break_lines(const FontFace& face, const std::vector<uint32_t>& codes, double wrap) {
    std::vector<Line> lines;
    size_t start = 0;
    // The <= lets a final '\n' open one more, empty line: "a\n" gives two lines.
    while (start <= codes.size()) {
        size_t end = start;
        while (end < codes.size() && codes[end] != '\n') ++end;
        Line cur;
        double raw = 0;  // untrimmed width of cur
        size_t i = start;
        while (i < end) {
            size_t word_end = i;
            while (word_end < end && codes[word_end] != ' ') ++word_end;
            double ww = width_of(face, codes, i, word_end);
            // A negative wrap turns wrapping off. The first word of a line is not tested, which is
            // how a word wider than the wrap stays whole.
            if (wrap >= 0 && !cur.codes.empty()) {
                // The break replaces the space before the word.
                double with_space = raw + ww;
                // With letters advancing 6 and a space 5 (spacing 1 in each), "ab cd" comes to 29,
                // or 28 trimmed: it fits a wrap of 28. At 27 it breaks, and the first line keeps
                // "ab" with a width of 11.
                if (trimmed(face, with_space) > wrap) {
                    if (!cur.codes.empty() && cur.codes.back() == ' ') {
                        raw -= face.advance(' ');
                        cur.codes.pop_back();
                    }
                    cur.width = trimmed(face, raw);
                    lines.push_back(std::move(cur));
                    // cur has been moved from, so it is made anew before the overflowing word goes
                    // into it.
                    cur = Line{};
                    raw = 0;
                }
            }
            cur.codes.insert(cur.codes.end(), codes.begin() + long(i), codes.begin() + long(word_end));
            raw += ww;
            if (word_end < end) {
                cur.codes.push_back(' ');
                raw += face.advance(' ');
            }
            // Steps over one space only, so a run of spaces yields empty words and each space
            // keeps its width.
            i = word_end + 1;
        }
        cur.width = trimmed(face, raw);
        lines.push_back(std::move(cur));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TextLayout layout_text(const FontFace& face, std::string_view text, HAlign halign, VAlign valign, double sep,
                       double wrap_width) {
    TextLayout out;
    // Returns zero lines and zero height; break_lines would make one empty line of it.
    if (text.empty()) return out;
    auto codes = decode_utf8(text);
    codes.erase(std::remove(codes.begin(), codes.end(), uint32_t('\r')), codes.end());
    auto lines = break_lines(face, codes, wrap_width);
    double pitch = sep < 0 ? face.line_height : sep;
    out.lines = int(lines.size());
    out.height = pitch * out.lines;
    for (auto& l : lines) out.width = std::max(out.width, l.width);
    // Offsets are negative because the block moves up from the anchor: three lines at a pitch of
    // 20 start at -30 for Middle and -60 for bottom alignment.
    out.top = valign == VAlign::Top ? 0 : valign == VAlign::Middle ? -out.height / 2 : -out.height;
    out.left = halign == HAlign::Left ? 0 : halign == HAlign::Center ? -out.width / 2 : -out.width;
    double y = out.top;
    for (auto& l : lines) {
        // Uses the line's own width, not the block's, so short lines are centred or right-aligned
        // one by one.
        double x = halign == HAlign::Left ? 0 : halign == HAlign::Center ? -l.width / 2 : -l.width;
        for (uint32_t c : l.codes) {
            // A space places no glyph but still moves the pen below.
            if (c != ' ') out.glyphs.push_back({c, x, y});
            x += face.advance(c);
        }
        y += pitch;
    }
    return out;
}

// Fonts are closed before TTF_Quit, since SDL_ttf must still be running to close them.
FontLibrary::~FontLibrary() {
    for (auto& [k, f] : faces_)
        if (f && f->ttf) TTF_CloseFont(f->ttf);
    faces_.clear();
    if (ttf_started_) TTF_Quit();
}

// Only the pointer is kept, so the catalogue must outlive the calls to face.
void FontLibrary::attach(const Assets* assets, std::filesystem::path asset_dir) {
    assets_ = assets;
    dir_ = std::move(asset_dir);
}

const FontFace* FontLibrary::face(AssetId font, bool is_sprite) {
    if (!assets_ || font == kNone) return nullptr;
    // Sprite and ordinary fonts are numbered separately, so the low bit keeps them apart: number 3
    // becomes key 7 as a sprite font and 6 as an ordinary one.
    int64_t key = int64_t(font) * 2 + (is_sprite ? 1 : 0);
    // A hit may hold nullptr: a failed load is remembered and neither retried nor reported again.
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<FontFace> made;
    if (is_sprite) {
        if (size_t(font) < assets_->sprite_fonts().size()) {
            const auto& info = assets_->sprite_font_info(font);
            AssetId sid = assets_->sprite(info.sprite);
            if (const SpriteInfo* si = assets_->sprite_info_or_null(sid)) {
                std::string err;
                auto path = (dir_ / "sprites" / (si->name + ".png")).string();
                if (auto img = load_png(path, &err)) {
                    // A negative space in the manifest means a third of the frame width, and at
                    // least 1: a width of 2 would otherwise give 0.
                    int space = info.space >= 0 ? info.space : std::max(1, si->width / 3);
                    made = std::make_unique<FontFace>(sprite_font_face(
                        img->rgba.data(), img->width, img->height, si->width, si->frames, info.first, space));
                    made->sprite = sid;
                    // Replaces the strip image's height, set by sprite_font_face, with the
                    // sprite's own.
                    made->line_height = si->height;
                } else {
                    std::fprintf(stderr, "runtime: sprite font %s: %s\n", info.name.c_str(), err.c_str());
                }
            }
        }
    } else if (size_t(font) < assets_->fonts().size()) {
        const auto& info = assets_->font_info(font);
        // SDL_ttf starts with the first ordinary font asked for, so a run with sprite fonts alone
        // does not start it.
        if (!ttf_started_ && TTF_Init() == 0) ttf_started_ = true;
        if (ttf_started_) {
            auto path = (dir_ / "fonts" / info.file).string();
            if (TTF_Font* f = TTF_OpenFont(path.c_str(), info.size)) {
                made = std::make_unique<FontFace>();
                made->is_sprite = false;
                made->ttf = f;
                made->spacing = 0;
                made->line_height = TTF_FontHeight(f);
            } else {
                std::fprintf(stderr, "runtime: font %s: %s\n", info.name.c_str(), TTF_GetError());
            }
        }
    }
    // Taken before the move; the face lives on the heap, so the pointer stays good when the map
    // grows.
    const FontFace* p = made.get();
    faces_[key] = std::move(made);
    return p;
}

double FontLibrary::string_width(const DrawState& st, std::string_view text, double sep, double wrap_width) {
    const FontFace* f = face(st.font, st.font_is_sprite);
    // Alignment moves the block without changing its size, so Left and Top serve here; a missing
    // font measures 0.
    return f ? layout_text(*f, text, HAlign::Left, VAlign::Top, sep, wrap_width).width : 0;
}

double FontLibrary::string_height(const DrawState& st, std::string_view text, double sep, double wrap_width) {
    const FontFace* f = face(st.font, st.font_is_sprite);
    return f ? layout_text(*f, text, HAlign::Left, VAlign::Top, sep, wrap_width).height : 0;
}

}  // namespace rt
