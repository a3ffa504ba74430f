// The debug log: free text lines that the game writes and tests read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class DebugLog {
public:
    // Appends one line. Echoes it to stderr when echo is on (the runner turns it on; tests keep quiet).
    void write(std::string_view line);

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }
    void set_echo(bool on) { echo_ = on; }

private:
    std::vector<std::string> lines_;
    bool echo_ = false;
};

}  // namespace rt
