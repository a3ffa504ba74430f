// Wall-clock time for the game: the current date and the milliseconds since start. Game time is
// frames; only these two questions reach the real clock, and tests drive them by hand.
#pragma once

#include <cstdint>

namespace rt {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;          // local date and time
    virtual int64_t millis_since_start() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    DateTime now() const override;
    int64_t millis_since_start() const override;

private:
    int64_t start_ms_;
};

class ManualClock final : public Clock {
public:
    DateTime now() const override { return now_; }
    int64_t millis_since_start() const override { return millis_; }
    void set_now(DateTime t) { now_ = t; }
    void advance_millis(int64_t ms) { millis_ += ms; }

private:
    DateTime now_{};
    int64_t millis_ = 0;
};

}  // namespace rt
