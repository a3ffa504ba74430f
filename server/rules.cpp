// Field checks, the season calendar and the password comparison.
#include "rules.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstdio>

#include "common/base64.h"

namespace server {

// Pure checks and conversions that turn text from outside into typed values, plus season
// arithmetic and a digest-based text comparison. The parsers answer nullopt for refused input, so
// a caller must test the result before using it. Number and version parsing share one digit loop,
// while timestamps are read left to right by two small helpers that move a common position
// forward. Nothing here keeps state between calls, so the functions can be called in any order.
std::optional<uint64_t> parse_decimal(std::string_view text, uint64_t max) {
    // 16 digits hold every value up to 2^53; longer texts are refused before they can overflow.
    if (text.empty() || text.size() > 16) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

bool is_allowed_name(std::string_view bytes) {
    // The limit counts bytes, not letters: ñ takes two, so seven of them fit and eight do not. An
    // empty name passes.
    if (bytes.size() > 15) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') continue;
        // Ñ is C3 91 and ñ is C3 B1 in UTF-8; no other two-byte letter is allowed.
        if (c == 0xC3 && i + 1 < bytes.size()) {
            unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
            if (d == 0x91 || d == 0xB1) {
                // Steps over the second byte of the pair, which would be refused if the loop met
                // it alone.
                ++i;
                continue;
            }
        }
        return false;
    }
    return true;
}

std::optional<std::string> parse_player_name(std::string_view base64_text) {
    std::string text(base64_text);
    for (char& c : text) {
        if (c == ' ') c = '+';
    }
    auto bytes = common::base64_decode(text);
    if (!bytes || !is_allowed_name(*bytes)) return std::nullopt;
    // Encoding the checked bytes again makes the result depend on the name alone, not on how the
    // input was spelled.
    return common::base64_encode(*bytes);
}

std::optional<uint64_t> max_event_code(std::string_view category) {
    if (category == "Anuncios") return 12;
    if (category == "CompraDeBoosters") return 4;
    if (category == "MetodoDeCompraDeSkins") return 2;
    if (category == "Skins") return 2;
    return std::nullopt;
}

bool is_known_skin(uint64_t skin) {
    return (skin >= 1 && skin <= 25) || (skin >= 51 && skin <= 75);
}

std::optional<std::vector<uint32_t>> parse_version(std::string_view text) {
    std::vector<uint32_t> parts;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Five digits give at most 99999, so the cast to uint32_t below loses nothing.
        if (part.size() > 5) return std::nullopt;
        auto v = parse_decimal(part);
        // Empty parts end here too, so "1..2", "1." and the empty text are all refused.
        if (!v) return std::nullopt;
        parts.push_back(uint32_t(*v));
        if (parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

int64_t season_at(int64_t now, int64_t anchor, int64_t length_seconds) {
    int64_t since = now - anchor;
    // Floor division, so the second before the anchor is season -1, not 0.
    int64_t q = since / length_seconds;
    // Division rounds toward zero, so with length 100 a difference of -1 gives 0 and is lowered to
    // -1, while -100 gives exactly -1 and stays. This relies on a positive length.
    if (since % length_seconds != 0 && since < 0) --q;
    return q;
}

namespace {

// Moves pos only when all the digits were read; after a failure out may hold a partial number.
bool read_digits(std::string_view text, size_t& pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<int64_t> parse_timestamp(std::string_view text) {
    size_t pos = 0;
    // Seconds may be left out of the text, so they alone start at 0.
    int year, month, day, hour, minute, second = 0;
    if (!read_digits(text, pos, 4, year) || !expect(text, pos, '-') || !read_digits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !read_digits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !read_digits(text, pos, 2, hour) || !expect(text, pos, ':') || !read_digits(text, pos, 2, minute)) {
        return std::nullopt;
    }
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!read_digits(text, pos, 2, second)) return std::nullopt;
    }
    int offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh, om;
        if (!read_digits(text, pos, 2, oh) || !expect(text, pos, ':') || !read_digits(text, pos, 2, om)) {
            return std::nullopt;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        // The offset is local time minus UTC, so it is subtracted at the end: "-06:00" gives
        // -21600, and midnight there becomes 06:00 UTC.
        offset = sign * (oh * 3600 + om * 60);
    } else {
        // A time without a zone is refused, because it would not name one instant.
        return std::nullopt;
    }
    // Text left over after the zone is an error, and so is a leap second written as 60.
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                    std::chrono::day{unsigned(day)}};
    // Refuses dates the calendar lacks, such as month 13 or February 30, before they are turned
    // into a day count.
    if (!ymd.ok()) return std::nullopt;
    int64_t days = std::chrono::sys_days{ymd}.time_since_epoch().count();
    return days * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::string format_timestamp(int64_t unix_seconds) {
    int64_t days = unix_seconds / 86400;
    int64_t rest = unix_seconds % 86400;
    // Times before 1970 leave a negative remainder: -1 becomes day -1 with 86399 seconds, printed
    // as 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return buf;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // Comparing digests makes the time independent of the lengths as well as of the contents.
    unsigned char da[SHA256_DIGEST_LENGTH], db[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), da);
    SHA256(reinterpret_cast<const unsigned char*>(b.data()), b.size(), db);
    // CRYPTO_memcmp goes through the whole digest, where memcmp could stop at the first
    // difference.
    return CRYPTO_memcmp(da, db, sizeof da) == 0;
}

}  // namespace server
