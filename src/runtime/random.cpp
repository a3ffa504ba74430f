// xoshiro256** with splitmix64 seeding.
#include "runtime/random.h"

#include <chrono>
#include <random>

namespace rt {
namespace {

// One 64-bit seed is stretched into the generator's state words, which next_u64() then advances on
// each call. Both range functions draw from next_u64(), so equal seeds and equal calls give equal
// results.
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::seed_with(uint64_t seed) {
    for (auto& s : s_) s = splitmix64(seed);
}

uint64_t Random::unpredictable_seed() {
    std::random_device rd;
    uint64_t t = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return (uint64_t(rd()) << 32) ^ rd() ^ t;
}

uint64_t Random::next_u64() {
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int64_t Random::irandom_range(int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    // Both ends count, so 1 to 6 gives a span of 6; the full range wraps to 0.
    uint64_t span = uint64_t(b - a) + 1;
    if (span == 0) return int64_t(next_u64());  // the whole 64-bit range
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With a span of 10 the six highest values are drawn again, as they would favour remainders 0
    // to 5.
    uint64_t v;
    do v = next_u64();
    while (v >= limit);
    return a + int64_t(v % span);
}

double Random::random_range(double a, double b) {
    // The top 53 bits fill a double exactly, giving a unit from 0 up to but not including 1.
    double unit = double(next_u64() >> 11) * (1.0 / 9007199254740992.0);
    return a + (b - a) * unit;
}

}  // namespace rt
