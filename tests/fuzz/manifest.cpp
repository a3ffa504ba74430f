// The asset manifest: any text either loads or is refused with the number of its line, and every
// sprite that loads has a frame, a size, a box that is not inverted and finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rt::Assets assets;
    if (auto error = assets.parse(text)) {
        if (error->rfind("manifest line ", 0) != 0) std::abort();
        return 0;
    }
    for (const auto& s : assets.sprites()) {
        if (s.frames < 1 || s.width < 1 || s.height < 1) std::abort();
        if (s.bbox_left > s.bbox_right || s.bbox_top > s.bbox_bottom) std::abort();
        if (!std::isfinite(s.origin_x) || !std::isfinite(s.origin_y) || !std::isfinite(s.fps) || s.fps < 0)
            std::abort();
        if (assets.sprite_info_or_null(assets.sprite(s.name)) != &s) std::abort();
    }
    for (const auto& f : assets.sprite_fonts())
        if (f.space < -1) std::abort();
    return 0;
}
