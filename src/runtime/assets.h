// The asset catalogue: sprites, sounds, fonts, shaders and images, looked up by name.
//
// Read from the manifest (assets/manifest.txt). One entry a line, `<type> <name> key=value ...`:
//   sprite <name> frames=<n> size=<w>x<h> origin=<x>,<y> [bbox=<l>,<t>,<r>,<b>] [fps=<f>]
//   sound <name> [loop=1]
//   font <name> file=<ttf> size=<px>
//   spritefont <name> sprite=<sprite> first=<code> [space=<units>]
//   shader <name>
//   image <name> file=<file>
// bbox is inclusive, in frame pixels; fps 0 means the runtime never animates the sprite by itself.
// Numbers are finite; fps is not negative.
// Unknown keys are kept for tools and ignored here. A missing name looks up as kNone, never fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

using AssetId = int;
inline constexpr AssetId kNone = -1;

struct SpriteInfo {
    std::string name;
    int frames = 1;
    int width = 1, height = 1;
    double origin_x = 0, origin_y = 0;
    int bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;  // inclusive pixels
    double fps = 0;
};

struct SoundInfo {
    std::string name;
    bool loop = false;
};

struct FontInfo {
    std::string name;
    std::string file;
    int size = 16;
};

struct SpriteFontInfo {
    std::string name;
    std::string sprite;
    int first = 33;
    int space = -1;  // width of a space in font units; -1: the renderer's default
};

struct NamedInfo {
    std::string name;
    std::string file;
};

class Assets {
public:
    // Parses manifest text; returns an error message for a malformed line (with its line number).
    std::optional<std::string> parse(std::string_view text);
    std::optional<std::string> load_file(const std::string& path);

    // Registers a sprite directly (tests and generated content).
    AssetId add_sprite(SpriteInfo info);

    AssetId sprite(std::string_view name) const { return find(sprite_ids_, name); }
    AssetId sound(std::string_view name) const { return find(sound_ids_, name); }
    AssetId font(std::string_view name) const { return find(font_ids_, name); }
    AssetId sprite_font(std::string_view name) const { return find(sprite_font_ids_, name); }
    AssetId shader(std::string_view name) const { return find(shader_ids_, name); }
    AssetId image(std::string_view name) const { return find(image_ids_, name); }

    // Valid ids only; callers check for kNone first (sprite_info_or_null does it for them).
    const SpriteInfo& sprite_info(AssetId id) const { return sprites_.at(size_t(id)); }
    const SpriteInfo* sprite_info_or_null(AssetId id) const {
        return id >= 0 && size_t(id) < sprites_.size() ? &sprites_[size_t(id)] : nullptr;
    }
    const SoundInfo& sound_info(AssetId id) const { return sounds_.at(size_t(id)); }
    const FontInfo& font_info(AssetId id) const { return fonts_.at(size_t(id)); }
    const SpriteFontInfo& sprite_font_info(AssetId id) const { return sprite_fonts_.at(size_t(id)); }
    const std::string& shader_name(AssetId id) const { return shaders_.at(size_t(id)).name; }
    const NamedInfo& image_info(AssetId id) const { return images_.at(size_t(id)); }

    const std::vector<SpriteInfo>& sprites() const { return sprites_; }
    const std::vector<SoundInfo>& sounds() const { return sounds_; }
    const std::vector<FontInfo>& fonts() const { return fonts_; }
    const std::vector<SpriteFontInfo>& sprite_fonts() const { return sprite_fonts_; }
    const std::vector<NamedInfo>& shaders() const { return shaders_; }
    const std::vector<NamedInfo>& images() const { return images_; }

private:
    using Index = std::unordered_map<std::string, AssetId>;
    static AssetId find(const Index& index, std::string_view name);

    std::vector<SpriteInfo> sprites_;
    std::vector<SoundInfo> sounds_;
    std::vector<FontInfo> fonts_;
    std::vector<SpriteFontInfo> sprite_fonts_;
    std::vector<NamedInfo> shaders_;
    std::vector<NamedInfo> images_;
    Index sprite_ids_, sound_ids_, font_ids_, sprite_font_ids_, shader_ids_, image_ids_;
};

}  // namespace rt
