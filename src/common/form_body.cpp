// Splitting of form bodies into their fields.
#include "common/form_body.h"

namespace common {

// Cuts a form body into name and value views in one pass, and looks a field up by linear search.
// Fields keep body order, duplicates included, so form_value returns the earliest. No text is
// copied, so the body's storage must outlive the fields and any value taken from them.
std::vector<FormField> parse_form_body(std::string_view body) {
    std::vector<FormField> fields;
    if (body.empty()) return fields;
    size_t start = 0;
    while (true) {
        size_t end = body.find('&', start);
        std::string_view pair =
            body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            fields.push_back({pair, {}});
        } else {
            fields.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return fields;
}

std::optional<std::string_view> form_value(const std::vector<FormField>& fields, std::string_view name) {
    for (const auto& f : fields) {
        if (f.name == name) return f.value;
    }
    return std::nullopt;
}

}  // namespace common
