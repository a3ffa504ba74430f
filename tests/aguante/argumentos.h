// The long-run tools' command lines.
#pragma once

#include <charconv>
#include <cstring>
#include <system_error>

namespace prueba {

// A whole number that fills the argument, nothing before or after it.
template <class T>
bool numero(const char* s, T& out) {
    const char* fin = s + std::strlen(s);
    auto r = std::from_chars(s, fin, out);
    return r.ec == std::errc() && r.ptr == fin;
}

}  // namespace prueba
