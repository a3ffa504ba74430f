// The schema, as numbered migration steps that both engines apply in order. The SQL is written once
// with $1-style parameters, which SQLite reads as ?1.
#pragma once

#include <string_view>
#include <vector>

namespace server {

enum class Dialect { sqlite, postgres };

// Step n (from 1) brings the schema from version n - 1 to n. Never edit a released step; add one. A
// step may be empty for one engine, so that both count their versions alike.
std::vector<std::vector<std::string_view>> schema_migrations(Dialect dialect);

// PostgreSQL keeps, beside each season's lines, how many visible lines fall in each score bucket:
// level l (1 to kScoreLevels) groups scores by `score >> (kScoreDigitBits * l)`. A position is then a
// sum over at most 15 sibling buckets per level plus the lines within 16 points of the player's
// score, instead of a walk over every line above.
inline constexpr int kScoreDigitBits = 4;
inline constexpr int kScoreLevels = 13;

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

// The bucket counts of PostgreSQL (see kScoreLevels), each split in 16 shards by player id: every new
// line adds to the same bucket 0 of the upper levels, and one row held until each commit made those
// the bottleneck. A transaction writes its changes of them in one statement just before its commit, so
// it holds those rows for as short a time as it can, and in (season, level, bucket, shard) order, so two
// writers never wait for each other in a cycle.
inline constexpr std::string_view kFindScoreForUpdate =
    "SELECT player_id, name, score, skin, reached_at, hidden FROM season_scores WHERE season = $1 AND "
    "player_id = $2 FOR UPDATE";
inline constexpr std::string_view kSetHiddenChanged =
    "UPDATE season_scores SET hidden = $2 WHERE player_id = $1 AND hidden <> $2 RETURNING season, score";
// The changes of one transaction, as arrays of season, level, bucket, shard and change of the count.
inline constexpr std::string_view kAddCounts =
    "INSERT INTO score_counts (season, level, bucket, shard, n) SELECT * FROM unnest($1::bigint[], "
    "$2::integer[], $3::bigint[], $4::integer[], $5::bigint[]) AS u(season, level, bucket, shard, n) "
    "ORDER BY 1, 2, 3, 4 ON CONFLICT (season, level, bucket, shard) DO UPDATE SET n = score_counts.n + "
    "excluded.n";
// The count of lines above a line ($1 season, $2 score, $3 reached_at, $4 player id): those whose score
// is higher by the buckets of levels 1 to 13, then those in the line's own 16-point span, from the rank
// index: higher scores, and equal scores that rank above. The SQL spells out kScoreDigitBits and
// kScoreLevels.
inline constexpr std::string_view kCountAheadExpression =
    "(SELECT COALESCE(SUM(c.n), 0) FROM generate_series(1, 13) AS l(level) CROSS JOIN LATERAL "
    "(SELECT SUM(n) AS n FROM score_counts s WHERE s.season = $1 AND s.level = l.level AND s.bucket > "
    "($2::bigint >> (4 * l.level)) AND s.bucket < ((($2::bigint >> (4 * l.level + 4)) + 1) << 4)) c)::bigint "
    "+ (SELECT COUNT(*) FROM season_scores WHERE season = $1 AND hidden = 0 AND score > $2::bigint AND "
    "score < ((($2::bigint >> 4) + 1) << 4)) "
    "+ (SELECT COUNT(*) FROM season_scores WHERE season = $1 AND hidden = 0 AND score = $2::bigint AND "
    "(reached_at < $3 OR (reached_at = $3 AND player_id < $4)))";
inline constexpr std::string_view kAddEvent =
    "INSERT INTO event_records (at, category, code, coins) VALUES ($1, $2, $3, $4)";
inline constexpr std::string_view kAddLevel =
    "INSERT INTO level_results (at, level, result) VALUES ($1, $2, $3)";
// The same records as statements that are their own transaction and whose commit does not wait for the
// disk (PostgreSQL only).
inline constexpr std::string_view kAddEventRelaxed =
    "INSERT INTO event_records (at, category, code, coins) SELECT $1::bigint, $2::text, $3::bigint, "
    "$4::bigint FROM (SELECT set_config('synchronous_commit', 'off', true)) AS relaxed";
inline constexpr std::string_view kAddLevelRelaxed =
    "INSERT INTO level_results (at, level, result) SELECT $1::bigint, $2::bigint, $3::bigint FROM (SELECT "
    "set_config('synchronous_commit', 'off', true)) AS relaxed";
}  // namespace sql

}  // namespace server
