// Base64: round trips over UTF-8 names and the bytes that need padding, and bad input refused.
#include "common/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesKnownValuesAndRoundTrips) {
    struct Case {
        const char* name;
        std::string plain;
        std::string encoded;
    };
    // The enye literal is split in two because a hex escape takes every hex digit that follows:
    // without the break, the a of "and" would join \x91.
    const Case cases[] = {
        {"empty", "", ""},
        {"one byte pads twice", "f", "Zg=="},
        {"two bytes pad once", "fo", "Zm8="},
        {"three bytes no pad", "foo", "Zm9v"},
        {"name with spaces", "Dino           ", "RGlubyAgICAgICAgICAg"},
        {"enye is two bytes", "\xC3\x91" "and\xC3\xBA", "w5FhbmTDug=="},
        {"plus and slash appear", "\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(common::base64_encode(c.plain), c.encoded);
        auto back = common::base64_decode(c.encoded);
        // Stops before the dereference below if decoding gave no value.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.plain);
    }
}

TEST(Base64, RefusesBadInput) {
    // Covers wrong lengths, padding too early or with too little data, and characters outside the
    // alphabet, such as a space or a line break.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "Zg=a", "====", "Zm 9", "Zg\n="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(common::base64_decode(bad).has_value());
    }
}

}  // namespace
