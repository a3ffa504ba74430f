// Base64 on any bytes: what is encoded decodes back to the same bytes, and the strict decoder either
// refuses a text or gives bytes whose encoding is that text up to the unused low bits of its last
// character.
#include "common/base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string encoded = common::base64_encode(bytes);
    if (encoded.size() != (size + 2) / 3 * 4) std::abort();
    const auto back = common::base64_decode(encoded);
    if (!back || *back != bytes) std::abort();

    if (const auto decoded = common::base64_decode(bytes)) {
        if (decoded->size() !=
            size / 4 * 3 - (size && bytes[size - 1] == '=') - (size && bytes[size - 2] == '='))
            std::abort();
        const std::string again = common::base64_encode(*decoded);
        if (again.size() != size) std::abort();
        // Only the last character before the padding may differ, in the bits the bytes leave unused.
        for (std::size_t i = 0; i < size; ++i) {
            const bool last_data = i + 1 < size ? bytes[i + 1] == '=' : bytes[i] != '=';
            if (again[i] != bytes[i] && !last_data) std::abort();
        }
    }
    return 0;
}
