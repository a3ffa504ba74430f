// The schema, as numbered migration steps that both engines apply in order. The SQL is written once
// with $1-style parameters, which SQLite reads as ?1.
#pragma once

#include <string_view>
#include <vector>

namespace server {

// Step n (from 1) brings the schema from version n - 1 to n. Never edit a released step; add one.
const std::vector<std::vector<std::string_view>>& schema_migrations();

// Statements shared by the two engines.
namespace sql {
inline constexpr std::string_view kInsertPlayer =
    "INSERT INTO players (id, banned, season, coins, version, created_at, last_seen, gift_claimed, "
    "gift_claimed_at, gift_extras) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (id) DO "
    "NOTHING";
inline constexpr std::string_view kUpdatePlayer =
    "UPDATE players SET banned = $2, season = $3, coins = $4, version = $5, last_seen = $6, gift_claimed = "
    "$7, "
    "gift_claimed_at = $8, gift_extras = $9 WHERE id = $1";
inline constexpr std::string_view kSelectPlayerColumns =
    "SELECT id, banned, season, coins, version, created_at, last_seen, gift_claimed, gift_claimed_at, "
    "gift_extras FROM players WHERE id = $1";
inline constexpr std::string_view kFindScore =
    "SELECT player_id, name, score, skin, reached_at FROM season_scores WHERE season = $1 AND player_id = $2";
inline constexpr std::string_view kPutScore =
    "INSERT INTO season_scores (season, player_id, name, score, skin, reached_at, hidden) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (season, player_id) DO UPDATE SET name = excluded.name, "
    "score = excluded.score, skin = excluded.skin, reached_at = excluded.reached_at, hidden = "
    "excluded.hidden";
// Two range counts over the rank index rather than one OR, so the planner walks the index for each,
// in one round trip.
inline constexpr std::string_view kCountAhead =
    "SELECT (SELECT COUNT(*) FROM season_scores WHERE season = $1 AND hidden = 0 AND score > $2) + "
    "(SELECT COUNT(*) FROM season_scores WHERE season = $1 AND hidden = 0 AND score = $2 AND "
    "(reached_at < $3 OR (reached_at = $3 AND player_id < $4)))";
inline constexpr std::string_view kTop =
    "SELECT player_id, name, score, skin, reached_at FROM season_scores WHERE season = $1 AND hidden = 0 "
    "ORDER BY score DESC, reached_at, player_id LIMIT $2";
inline constexpr std::string_view kRanking =
    "SELECT score, reached_at, player_id FROM season_scores WHERE season = $1 AND hidden = 0 "
    "ORDER BY score DESC, reached_at, player_id";
inline constexpr std::string_view kSetHidden = "UPDATE season_scores SET hidden = $2 WHERE player_id = $1";
inline constexpr std::string_view kAddEvent =
    "INSERT INTO event_records (at, category, code, coins) VALUES ($1, $2, $3, $4)";
inline constexpr std::string_view kAddLevel =
    "INSERT INTO level_results (at, level, result) VALUES ($1, $2, $3)";
}  // namespace sql

}  // namespace server
