// Exact decimals for values that the game steps by 0.1 or 0.05 (alphas, fades, blinks).
//
// Binary floating point cannot hold 0.1, so twenty steps of 0.05 do not reach 1.0 exactly and a
// "reached the bound" test goes one frame late. Fixed keeps four decimal places in an integer:
// a value stepped by 0.05 reaches 1 exactly, and a value that reaches a bound has not passed it.
// Equality is exact too: a count stepped by 0.3 from 0 meets 9.9 and 10.2, never 10.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace rt {

class Fixed {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Fixed() = default;
    // From a decimal literal such as 0.05: rounded to the nearest ten-thousandth.
    constexpr Fixed(double v) : raw_(static_cast<int64_t>(v * kScale + (v < 0 ? -0.5 : 0.5))) {}  // NOLINT
    constexpr Fixed(int v) : raw_(int64_t(v) * kScale) {}  // NOLINT
    static constexpr Fixed from_raw(int64_t raw) {
        Fixed f;
        f.raw_ = raw;
        return f;
    }

    constexpr double value() const { return double(raw_) / kScale; }
    constexpr operator double() const { return value(); }  // NOLINT: drawing takes doubles
    constexpr int64_t raw() const { return raw_; }
    // The greatest whole number not above the value, found on the integer: 2.9999 is 2, never 3.
    constexpr int64_t floor() const { return raw_ >= 0 ? raw_ / kScale : -((-raw_ + kScale - 1) / kScale); }

    constexpr Fixed& operator+=(Fixed o) { raw_ += o.raw_; return *this; }
    constexpr Fixed& operator-=(Fixed o) { raw_ -= o.raw_; return *this; }
    friend constexpr Fixed operator+(Fixed a, Fixed b) { return from_raw(a.raw_ + b.raw_); }
    friend constexpr Fixed operator-(Fixed a, Fixed b) { return from_raw(a.raw_ - b.raw_); }
    friend constexpr Fixed operator-(Fixed a) { return from_raw(-a.raw_); }
    friend constexpr Fixed operator*(Fixed a, int k) { return from_raw(a.raw_ * k); }
    friend constexpr bool operator==(Fixed a, Fixed b) { return a.raw_ == b.raw_; }
    friend constexpr auto operator<=>(Fixed a, Fixed b) { return a.raw_ <=> b.raw_; }

private:
    int64_t raw_ = 0;
};

}  // namespace rt
