// Field access on asynchronous events.
#include "runtime/async.h"

#include <cstdlib>

namespace rt {

const std::string& AsyncEvent::str(std::string_view key) const {
    static const std::string empty;
    auto it = fields.find(key);
    return it == fields.end() ? empty : it->second;
}

double AsyncEvent::num(std::string_view key, double fallback) const {
    auto it = fields.find(key);
    if (it == fields.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' ? v : fallback;
}

}  // namespace rt
