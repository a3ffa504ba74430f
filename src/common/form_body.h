// The form bodies the game posts to its web server: "name=value" pairs joined by "&", with the values
// sent as they stand (no percent-encoding). Shared by the game and the web server.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace common {

struct FormField {
    std::string_view name;
    std::string_view value;
};

// Splits at every "&" and each pair at its first "=", so a base64 value keeps its "=" padding and its
// "+" and "/". Nothing is decoded. A pair without "=" is a name with an empty value; an empty body has
// no fields. The views point into `body`.
std::vector<FormField> parse_form_body(std::string_view body);

// The value of the first field called `name`, if any.
std::optional<std::string_view> form_value(const std::vector<FormField>& fields, std::string_view name);

}  // namespace common
