// The game's one random generator (xoshiro256**): the same seed gives the same game on every machine.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace rt {

class Random {
public:
    explicit Random(uint64_t seed = 1) { seed_with(seed); }
    void seed_with(uint64_t seed);
    // An unpredictable seed from the platform (used by the game at start-up, never in tests).
    static uint64_t unpredictable_seed();

    uint64_t next_u64();
    // Whole number from a to b, both included (order of a and b does not matter).
    int64_t irandom_range(int64_t a, int64_t b);
    // Real number in [a, b).
    double random_range(double a, double b);
    // Real number in [0, n).
    double random(double n) { return random_range(0, n); }
    template <class T>
    T choose(std::initializer_list<T> options) {
        auto i = irandom_range(0, int64_t(options.size()) - 1);
        return *(options.begin() + i);
    }

private:
    uint64_t s_[4]{};
};

}  // namespace rt
