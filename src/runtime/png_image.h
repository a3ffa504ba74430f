// RGBA images read from and written to PNG files: sprite strips, font strips and screenshots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, straight alpha

    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
};

// Any PNG colour type is expanded to 8-bit RGBA. nullopt (and *error set) when it cannot be read.
std::optional<Image> load_png(const std::string& path, std::string* error = nullptr);
bool save_png(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace rt
