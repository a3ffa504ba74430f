// PNG through libpng's simplified API, which does the colour-type expansion for us.
#include "runtime/png_image.h"

#include <png.h>

#include <cstring>

namespace rt {

// Reading and writing each fill a zeroed png_image, set its version and let libpng do the work on
// 8-bit RGBA pixels. On failure the path and libpng's message go to the error string, if the
// caller gave one.
std::optional<Image> load_png(const std::string& path, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = path + ": " + png.message;
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = int(png.width);
    img.height = int(png.height);
    // The size macro reads width, height and format, so the format must be set first; 3 by 2
    // pixels need 24 bytes.
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}

// The pixel buffer must hold width * height * 4 bytes, as libpng is given no length to check.
bool save_png(const std::string& path, const Image& image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        return false;
    }
    return true;
}

}  // namespace rt
