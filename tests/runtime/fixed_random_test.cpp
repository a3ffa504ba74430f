// The exact-decimal rule and the seeded random generator.
#include <gtest/gtest.h>

#include <set>

#include "runtime/fixed.h"
#include "runtime/random.h"

namespace {

TEST(Fixed, RepeatedDecimalStepsReachTheirBoundExactly) {
    struct Case {
        const char* name;
        double step;
        int steps_to_one;
    };
    for (const Case& c : {Case{"0.05", 0.05, 20}, Case{"0.1", 0.1, 10}, Case{"0.01", 0.01, 100}}) {
        SCOPED_TRACE(c.name);
        rt::Fixed v = 0;
        int n = 0;
        // If twenty steps of 0.05 fell just short of 1, this loop would take a 21st step and the
        // count below would be wrong.
        while (v < rt::Fixed(1)) {
            v += rt::Fixed(c.step);
            ++n;
        }
        EXPECT_EQ(n, c.steps_to_one);
        EXPECT_TRUE(v == rt::Fixed(1));
        EXPECT_FALSE(v > rt::Fixed(1));  // reaching the bound is not passing it
        rt::Fixed down = 1;
        // The same number of steps down has to give exactly 0, so no error builds up in either
        // direction.
        for (int i = 0; i < c.steps_to_one; ++i) down -= rt::Fixed(c.step);
        EXPECT_EQ(down, rt::Fixed(0));
    }
    double plain = 0;
    for (int i = 0; i < 10; ++i) plain += 0.1;
    EXPECT_NE(plain, 1.0);  // why the fixed type exists
}

TEST(Fixed, FloorAndExactEqualityOfFractionalCounts) {
    struct Case {
        double v;
        int64_t floor;
    };
    // Floor goes down, not towards zero: -0.5 gives -1. And 2.9999 gives 2, so it must not be
    // rounded up to 3 when it is stored.
    for (const Case& c : {Case{2.9999, 2}, Case{3, 3}, Case{0.5, 0}, Case{0, 0}, Case{-0.5, -1}, Case{-2, -2}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(rt::Fixed(c.v).floor(), c.floor);
    }
    // A count stepped by 0.3 meets 9.9 and then 10.2: it is never equal to 10.
    rt::Fixed n = 0;
    bool met_ten = false;
    // Step 33 gives 9.9 and step 34 gives 10.2, so 10 is passed over. All 40 steps make exactly
    // 12.
    for (int i = 0; i < 40; ++i) {
        n += rt::Fixed(0.3);
        met_ten |= n == rt::Fixed(10);
    }
    EXPECT_FALSE(met_ten);
    EXPECT_EQ(n, rt::Fixed(12));
    rt::Fixed half = 0;
    for (int i = 0; i < 6; ++i) half += rt::Fixed(0.5);
    EXPECT_EQ(half, rt::Fixed(3));
}

TEST(Random, SameSeedSameSequenceAndRangesAreInclusive) {
    rt::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        auto va = a.irandom_range(0, 1000);
        EXPECT_EQ(va, b.irandom_range(0, 1000));
        // One different draw in a hundred is enough to show that the seed matters.
        differs |= va != c.irandom_range(0, 1000);
    }
    EXPECT_TRUE(differs);
    std::set<int64_t> seen;
    rt::Random r(7);
    for (int i = 0; i < 2000; ++i) {
        auto v = r.irandom_range(6, 12);
        ASSERT_GE(v, 6);
        ASSERT_LE(v, 12);
        seen.insert(v);
        double d = r.random_range(-0.005, 0.005);
        ASSERT_GE(d, -0.005);
        // The upper bound is left out for real numbers, while irandom_range() can return its own.
        ASSERT_LT(d, 0.005);
    }
    // From 6 to 12 there are 7 whole numbers, and each must have come up, both ends included.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.irandom_range(3, 3), 3);
    // With the bounds swapped, the only promise checked is that the result is not below the
    // smaller one.
    EXPECT_EQ(r.irandom_range(5, 2) >= 2, true);
}

}  // namespace
