// Field access on asynchronous events.
#include "runtime/async.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

// A present field is returned as a reference into the map, valid until that field is erased or the
// event dies; an absent one refers to a static string that never dies.
const std::string& AsyncEvent::str(std::string_view key) const {
    static const std::string empty;
    auto it = fields.find(key);
    return it == fields.end() ? empty : it->second;
}

double AsyncEvent::num(std::string_view key, double fallback) const {
    auto it = fields.find(key);
    // Empty text needs its own test: strtod would stop at the terminator straight away and pass
    // for a valid 0.
    if (it == fields.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' ? v : fallback;
}

namespace {

void json_string(std::string& out, std::string_view text) {
    out += '"';
    for (char ch : text) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative
        // and be escaped as controls.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
}

}  // namespace

std::string to_json(const AsyncEvent& e) {
    std::string out = "{";
    for (const auto& [key, value] : e.fields) {
        if (out.size() > 1) out += ',';
        json_string(out, key);
        out += ':';
        json_string(out, value);
    }
    out += '}';
    return out;
}

}  // namespace rt
