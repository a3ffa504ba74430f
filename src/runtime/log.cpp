// The debug log.
#include "runtime/log.h"

#include <cstdio>

namespace rt {

void DebugLog::write(std::string_view line) {
    // Keep the last lines only: a long session must not grow without bound.
    constexpr size_t kMaxLines = 20000;
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
    lines_.emplace_back(line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool DebugLog::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace rt
