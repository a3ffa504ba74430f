// Manifest parsing.
#include "runtime/assets.h"

#include <charconv>
#include <cmath>
#include <map>

#include "runtime/text_lines.h"

namespace rt {
namespace {

// Finite numbers only: a NaN origin or frame rate would reach the renderer's integer frame and
// pixel positions.
bool parse_double(std::string_view s, double& out) { return parse_number(s, out) && std::isfinite(out); }
bool parse_int(std::string_view s, int& out) { return parse_number(s, out); }
// "a<sep>b<sep>c..." into n numbers.
template <class T>
bool parse_list(std::string_view s, char sep, T* out, size_t n) {
    // Each item but the last must be followed by sep, so "32" is refused as a size. The last item
    // takes the whole remainder: "1x2x3" read for two numbers gives the parts "1" and "2x3". On
    // failure, out may already hold the earlier items.
    for (size_t i = 0; i < n; ++i) {
        size_t p = i + 1 < n ? s.find(sep) : s.size();
        if (p == std::string_view::npos) return false;
        std::string_view part = s.substr(0, p);
        if constexpr (std::is_same_v<T, int>) {
            if (!parse_int(part, out[i])) return false;
        } else {
            if (!parse_double(part, out[i])) return false;
        }
        s = p < s.size() ? s.substr(p + 1) : std::string_view{};
    }
    return true;
}

}  // namespace

AssetId Assets::find(const Index& index, std::string_view name) {
    // Index hashes std::string keys, so the view is copied for the lookup. Unlike operator[], find
    // adds no entry on a miss.
    auto it = index.find(std::string(name));
    return it == index.end() ? kNone : it->second;
}

AssetId Assets::add_sprite(SpriteInfo info) {
    // An id is the position the entry is about to take in sprites_, so reordering or removing
    // entries would break ids already handed out. The name is read before info is moved from.
    auto id = AssetId(sprites_.size());
    sprite_ids_[info.name] = id;
    sprites_.push_back(std::move(info));
    return id;
}

std::optional<std::string> Assets::load_file(const std::string& path) {
    auto text = read_text_file(path);
    if (!text) return "cannot open asset manifest " + path;
    return parse(*text);
}

// Entries are added as their lines are read and parsing stops at the first bad line, so after an
// error the catalogue still holds the entries before it. A second call adds to what is already
// there.
std::optional<std::string> Assets::parse(std::string_view text) {
    int line_no = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        // A # cuts the line wherever it stands, even inside a value.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = split_words(line);
        if (words.empty()) continue;
        auto fail = [&](const std::string& why) {
            return "manifest line " + std::to_string(line_no) + ": " + why;
        };
        if (words.size() < 2) return fail("missing name");
        std::string type(words[0]), name(words[1]);
        std::map<std::string, std::string, std::less<>> kv;
        for (size_t i = 2; i < words.size(); ++i) {
            auto eq = words[i].find('=');
            if (eq == std::string_view::npos) return fail("expected key=value, got '" + std::string(words[i]) + "'");
            // Splitting at the first = leaves later ones in the value, and a repeated key keeps
            // its last value.
            kv[std::string(words[i].substr(0, eq))] = std::string(words[i].substr(eq + 1));
        }
        // The pointer leads into kv, so it is good for the current line only.
        auto get = [&](const char* key) -> const std::string* {
            auto it = kv.find(key);
            return it == kv.end() ? nullptr : &it->second;
        };
        if (type == "sprite") {
            SpriteInfo s;
            s.name = name;
            // frames and size are required; origin, bbox and fps have defaults.
            if (auto v = get("frames"); !v || !parse_int(*v, s.frames) || s.frames < 1) return fail("bad frames");
            int wh[2];
            if (auto v = get("size"); !v || !parse_list(*v, 'x', wh, 2) || wh[0] < 1 || wh[1] < 1)
                return fail("bad size");
            s.width = wh[0];
            s.height = wh[1];
            double origin[2] = {0, 0};
            if (auto v = get("origin"); v && !parse_list(*v, ',', origin, 2)) return fail("bad origin");
            s.origin_x = origin[0];
            s.origin_y = origin[1];
            // With no bbox the whole frame counts; the edges are inclusive, so a 32x16 sprite gets
            // 0,0,31,15.
            int bb[4] = {0, 0, s.width - 1, s.height - 1};
            if (auto v = get("bbox"); v && !parse_list(*v, ',', bb, 4)) return fail("bad bbox");
            if (bb[0] > bb[2] || bb[1] > bb[3]) return fail("bbox is inverted");
            s.bbox_left = bb[0];
            s.bbox_top = bb[1];
            s.bbox_right = bb[2];
            s.bbox_bottom = bb[3];
            if (auto v = get("fps"); v && (!parse_double(*v, s.fps) || s.fps < 0)) return fail("bad fps");
            // Checked before adding, because add_sprite would point the name at the new entry.
            if (sprite_ids_.count(name)) return fail("duplicate sprite " + name);
            add_sprite(std::move(s));
        } else if (type == "sound") {
            SoundInfo s{name, false};
            // Just the exact text 1 loops; loop=true is accepted but leaves the sound unlooped.
            if (auto v = get("loop")) s.loop = *v == "1";
            if (sound_ids_.count(name)) return fail("duplicate sound " + name);
            sound_ids_[name] = AssetId(sounds_.size());
            sounds_.push_back(s);
        } else if (type == "font") {
            FontInfo f{name, "", 16};
            if (auto v = get("file")) f.file = *v;
            else return fail("font without file");
            if (auto v = get("size"); v && !parse_int(*v, f.size)) return fail("bad size");
            font_ids_[name] = AssetId(fonts_.size());
            fonts_.push_back(f);
        } else if (type == "spritefont") {
            SpriteFontInfo f{name, "", 33};
            // The sprite is kept as a name and not looked up, so its own line may come later in
            // the manifest.
            if (auto v = get("sprite")) f.sprite = *v;
            else return fail("spritefont without sprite");
            if (auto v = get("first"); v && !parse_int(*v, f.first)) return fail("bad first");
            // Negative widths are refused, which leaves -1 to mean that no space was given.
            if (auto v = get("space"); v && (!parse_int(*v, f.space) || f.space < 0)) return fail("bad space");
            sprite_font_ids_[name] = AssetId(sprite_fonts_.size());
            sprite_fonts_.push_back(f);
        } else if (type == "shader") {
            shader_ids_[name] = AssetId(shaders_.size());
            shaders_.push_back({name, ""});
        } else if (type == "image") {
            NamedInfo i{name, ""};
            if (auto v = get("file")) i.file = *v;
            else return fail("image without file");
            image_ids_[name] = AssetId(images_.size());
            images_.push_back(i);
        } else {
            // Unlike an unknown key, an unknown type ends the parse.
            return fail("unknown entry type '" + type + "'");
        }
    }
    return std::nullopt;
}

}  // namespace rt
