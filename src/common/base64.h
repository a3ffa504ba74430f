// Base64 with the standard alphabet and "=" padding, over the bytes of a text (UTF-8 stays as bytes).
// Shared by the game (names sent to the web server) and the web server (names it reads back).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

std::string base64_encode(std::string_view bytes);

// Strict decoding: the length must be a multiple of 4, only the alphabet and trailing padding are
// allowed. Anything else gives nullopt rather than a guess.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace common
