// What the server accepts from the game: numbers, names, record categories, versions, and the season
// calendar. Pure functions, shared by the endpoints, the admin command and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Player ids are handed out at random below 2^53 so that every client that reads numbers as doubles
// keeps them exact; every other number the game sends fits below the same bound.
constexpr uint64_t kMaxNumber = (uint64_t{1} << 53) - 1;

// Plain decimal digits only (no sign, space or fraction), at most `max`.
std::optional<uint64_t> parse_decimal(std::string_view text, uint64_t max = kMaxNumber);

// A name as the leaderboard post carries it: base64 of 0 to 15 bytes, each character one of the
// game's 65 allowed ones (A-Z, Ñ, a-z, ñ, space, 0-9). A "+" that a proxy turned into a space is put
// back first. Gives the canonical base64 text to store and send back, or nullopt.
std::optional<std::string> parse_player_name(std::string_view base64_text);

// The player-name bytes themselves (decoded), checked against the same rule.
bool is_allowed_name(std::string_view bytes);

// The highest event code of a record category ("Tabla"), or nullopt for an unknown category.
std::optional<uint64_t> max_event_code(std::string_view category);

// Skins 1 to 25 (normal tab) and 51 to 75 (premium tab).
bool is_known_skin(uint64_t skin);

// "1.0.10" -> {1, 0, 10}: one to four dot-separated parts of at most five digits each.
std::optional<std::vector<uint32_t>> parse_version(std::string_view text);

// Seasons are numbered from the configured start: season 0 begins at `anchor` (Unix seconds) and each
// lasts `length_seconds`. Times before the anchor give negative numbers.
int64_t season_at(int64_t now, int64_t anchor, int64_t length_seconds);

// "2026-01-03T00:00-06:00", "2026-01-03T06:00:00Z" -> Unix seconds.
std::optional<int64_t> parse_timestamp(std::string_view text);

// Unix seconds -> "2026-01-03T06:00:00Z".
std::string format_timestamp(int64_t unix_seconds);

// Compares two texts in time that depends on neither content, so a wrong password tells nothing
// about the right one.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace server
