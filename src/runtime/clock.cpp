// The platform clock.
#include "runtime/clock.h"

#include <chrono>
#include <ctime>

namespace rt {
namespace {
int64_t steady_ms() {
    using namespace std::chrono;
    // Steady clock readings never go backwards, even when the system date is changed. Their epoch
    // is arbitrary, so only the difference between two readings means anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SystemClock::SystemClock() : start_ms_(steady_ms()) {}

DateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SystemClock::millis_since_start() const { return steady_ms() - start_ms_; }

}  // namespace rt
