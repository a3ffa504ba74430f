// The form-body parser on any body: the fields put back together give the body again, and every
// name and value is a view into it.
#include "common/form_body.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto fields = common::parse_form_body(body);
    if (body.empty() != fields.empty()) std::abort();

    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (f.name.find('&') != std::string_view::npos || f.name.find('=') != std::string_view::npos ||
            f.value.find('&') != std::string_view::npos)
            std::abort();
        if (f.name.data() < body.data() || f.name.data() + f.name.size() > body.data() + body.size())
            std::abort();
        if (i > 0) joined += '&';
        joined += f.name;
        // A pair without "=" is a name with an empty value.
        const std::size_t fin_nombre = std::size_t(f.name.data() - body.data()) + f.name.size();
        if (fin_nombre < body.size() && body[fin_nombre] == '=') {
            joined += '=';
            joined += f.value;
        } else if (!f.value.empty()) {
            std::abort();
        }
        const auto first = common::form_value(fields, f.name);
        if (!first) std::abort();
    }
    if (joined != body) std::abort();
    return 0;
}
