// What the picture tests share: a pixel of an overlay read back from the real renderer, and the
// PNG written under the build folder's capturas/ to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"

namespace prueba {

struct Pixel {
    int r, g, b;
    int brillo() const { return r + g + b; }
};

inline Pixel pixel(const rt::Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[std::size_t(4 * (y * img.width + x))];
    return {p[0], p[1], p[2]};
}

// The sum of the three channels, 0 to 765.
inline int brillo(Pixel p) {
    return p.brillo();
}
inline int brillo(const rt::Image& img, int x, int y) {
    return pixel(img, x, y).brillo();
}

// Writes the picture as capturas/<nombre> (the name with its ending); a failed write fails the test.
inline void guardar_captura(const rt::Image& img, const std::string& nombre) {
    const auto carpeta = std::filesystem::path(RUNNER_BINARY_DIR) / "capturas";
    std::filesystem::create_directories(carpeta);
    std::string error;
    EXPECT_TRUE(rt::save_png((carpeta / nombre).string(), img, &error)) << error;
}

// The overlay as the last frame drew it, written as above and returned.
inline rt::Image capturar(rt::GlGraphics& gl, const std::string& nombre) {
    rt::Image img = gl.read_overlay();
    guardar_captura(img, nombre);
    return img;
}

}  // namespace prueba
