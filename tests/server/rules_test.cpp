// Field checks, the season calendar, settings and the version rule.
#include "rules.h"

#include <gtest/gtest.h>

#include "common/base64.h"
#include "settings.h"
#include "storage.h"

namespace server {
namespace {

TEST(Rules, DecimalsArePlainDigitsBelowTheBound) {
    struct Case {
        const char* text;
        std::optional<uint64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"9007199254740991", kMaxNumber},
        {"", {}},
        {"-1", {}},
        {"+1", {}},
        {" 1", {}},
        {"1 ", {}},
        {"1.0", {}},
        {"1e3", {}},
        {"9007199254740992", {}},
        {"99999999999999999999", {}},
        {"0x10", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_decimal(c.text), c.value);
    }
    EXPECT_EQ(parse_decimal("1", 0), std::nullopt);
}

TEST(Rules, NamesAreTheGamesAllowedCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {"letters, digits and spaces", "Dino 2026      ", true},
        {"enye both cases",
         "\xC3\x91"
         "and\xC3\xB1"
         "o",
         true},
        {"empty", "", true},
        {"fifteen enye bytes at most",
         "\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91\xC3\x91"
         "a",
         true},
        {"sixteen bytes", "Dino            ", false},
        {"accented vowel", "Jos\xC3\xA9", false},
        {"punctuation", "Dino!", false},
        {"NUL", std::string("Di\0no", 5), false},
        {"lone lead byte", "Dino\xC3", false},
        {"Latin-1 enye",
         "\xD1"
         "and",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_allowed_name(c.bytes), c.ok);
        EXPECT_EQ(parse_player_name(common::base64_encode(c.bytes)).has_value(), c.ok);
    }
    // A space stands for a "+" that a proxy decoded; the stored name is the canonical base64.
    EXPECT_EQ(parse_player_name("IG/DkSAgICAgICAgICAg"), "IG/DkSAgICAgICAgICAg");
    EXPECT_EQ(parse_player_name("RGlubyAgICAgICAgICAg"), "RGlubyAgICAgICAgICAg");
    EXPECT_FALSE(parse_player_name("RGlubyAgICAgICAgICAg\n").has_value());
}

TEST(Rules, CategoriesSkinsAndVersions) {
    EXPECT_EQ(max_event_code("Anuncios"), 12u);
    EXPECT_EQ(max_event_code("CompraDeBoosters"), 4u);
    EXPECT_EQ(max_event_code("MetodoDeCompraDeSkins"), 2u);
    EXPECT_EQ(max_event_code("Skins"), 2u);
    EXPECT_FALSE(max_event_code("skins").has_value());
    for (uint64_t skin : {1u, 25u, 51u, 75u}) EXPECT_TRUE(is_known_skin(skin)) << skin;
    for (uint64_t skin : {0u, 26u, 50u, 76u}) EXPECT_FALSE(is_known_skin(skin)) << skin;
    EXPECT_EQ(parse_version("1.0.10"), (std::vector<uint32_t>{1, 0, 10}));
    for (const char* bad : {"", "1.", ".1", "1..0", "v1.0", "1.0.0.0.0", "123456.0"}) {
        EXPECT_FALSE(parse_version(bad).has_value()) << bad;
    }
}

TEST(Rules, SeasonsStartOnTheConfiguredInstant) {
    // Saturday 3 January 2026, 00:00 in Mexico City, is 06:00 UTC.
    const int64_t start = *parse_timestamp("2026-01-03T00:00-06:00");
    EXPECT_EQ(start, *parse_timestamp("2026-01-03T06:00:00Z"));
    EXPECT_EQ(format_timestamp(start), "2026-01-03T06:00:00Z");
    EXPECT_EQ(default_season_start(), start);
    const int64_t week = 7 * 86400;
    struct Case {
        int64_t at;
        int64_t season;
    };
    const Case cases[] = {{start, 0},      {start + week - 1, 0}, {start + week, 1},
                          {start - 1, -1}, {start - week, -1},    {start - week - 1, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at - start);
        EXPECT_EQ(season_at(c.at, start, week), c.season);
    }
    for (const char* bad : {"2026-02-30T00:00Z", "2026-01-03 00:00Z", "2026-01-03T24:00Z", "2026-01-03T00:00",
                            "2026-01-03T00:00+6"}) {
        EXPECT_FALSE(parse_timestamp(bad).has_value()) << bad;
    }
}

TEST(Rules, PasswordComparison) {
    EXPECT_TRUE(constant_time_equal("secret", "secret"));
    EXPECT_FALSE(constant_time_equal("secret", "secreT"));
    EXPECT_FALSE(constant_time_equal("secret", "secret "));
    EXPECT_FALSE(constant_time_equal("", "secret"));
}

TEST(Settings, DatabaseAddressesAreShownWithoutPasswords) {
    EXPECT_EQ(
        describe_database("postgresql://runner:s3cret@db.internal:5432/runner?sslmode=require&password=x"),
        "postgresql://runner:***@db.internal:5432/runner");
    EXPECT_EQ(describe_database("postgresql://db.internal/runner"), "postgresql://db.internal/runner");
    EXPECT_EQ(describe_database("sqlite:data/runner.db"), "sqlite:data/runner.db");
}

TEST(Settings, KeysValidateAndVersionsCompare) {
    Settings s;
    EXPECT_FALSE(apply_setting(s, "listen", "[::1]:9000"));
    EXPECT_EQ(s.listen_host, "::1");
    EXPECT_EQ(s.listen_port, 9000);
    EXPECT_FALSE(apply_setting(s, "season_start", "2026-01-10T00:00-06:00"));
    EXPECT_EQ(s.season_start, default_season_start() + 7 * 86400);
    for (auto [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"listen", "9000"},
                                                                    {"listen", "host:70000"},
                                                                    {"season_days", "0"},
                                                                    {"gift_advert_spins", "3"},
                                                                    {"must_update", "older,1.x"},
                                                                    {"threads", "many"},
                                                                    // 0 would mean no timeout at all
                                                                    {"idle_timeout", "0"},
                                                                    {"max_connections", "0"},
                                                                    {"nonsense", "1"}}) {
        EXPECT_TRUE(apply_setting(s, key, value).has_value()) << key << "=" << value;
    }
    EXPECT_EQ(s.database_url(), "sqlite:data/runner.db");

    ASSERT_FALSE(apply_setting(s, "current_version", "1.0.10"));
    ASSERT_FALSE(apply_setting(s, "must_update", "1.0.12"));
    EXPECT_FALSE(version_must_update(s, "1.0.9")) << "without 'older' only the listed versions update";
    EXPECT_TRUE(version_must_update(s, "1.0.12"));
    ASSERT_FALSE(apply_setting(s, "must_update", "older"));
    EXPECT_TRUE(version_must_update(s, "1.0.9"));
    EXPECT_TRUE(version_must_update(s, "0.99"));
    EXPECT_FALSE(version_must_update(s, "1.0.10"));
    EXPECT_FALSE(version_must_update(s, "1.0.10.0"));
    EXPECT_FALSE(version_must_update(s, "99.99.99"));
}

}  // namespace
}  // namespace server
