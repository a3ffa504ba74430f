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
inline constexpr std::string_view kPutScore =
    "INSERT INTO season_scores (season, player_id, name, score, skin, reached_at, hidden) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (season, player_id) DO UPDATE SET name = excluded.name, "
    "score = excluded.score, skin = excluded.skin, reached_at = excluded.reached_at, hidden = "
    "excluded.hidden";
inline constexpr std::string_view kSetHidden = "UPDATE season_scores SET hidden = $2 WHERE player_id = $1";

// PostgreSQL's statement-by-statement form reads the line it changes with its row locked.
inline constexpr std::string_view kFindScoreForUpdate =
    "SELECT player_id, name, score, skin, reached_at, hidden FROM season_scores WHERE season = $1 AND "
    "player_id = $2 FOR UPDATE";
// Step 3 of PostgreSQL, as released: a whole leaderboard post in one call, with the position counted
// from the bucket counts of score_counts (a table that step 5 drops for the rankings in memory, see
// kPostScoreFunctionWithChanges). Kept as it was so that a database at step 2 still upgrades step by
// step.
inline constexpr std::string_view kPostScoreFunction = R"sql(
CREATE OR REPLACE FUNCTION post_score(p_id bigint, p_new_id bigint, p_score bigint, p_name text, p_skin bigint,
                           p_now bigint, p_season bigint, p_limit bigint)
RETURNS TABLE (r_ord bigint, r_player bigint, r_name text, r_score bigint, r_skin bigint)
LANGUAGE plpgsql AS $fn$
DECLARE
    pid bigint := p_id;
    found_player boolean := false;
    was_banned integer;
    old_season bigint;
    is_reset boolean;
    total bigint;
    reached bigint := p_now;
    old_score bigint;
    old_reached bigint;
    old_hidden integer;
    old_visible boolean := false;
    ahead bigint;
BEGIN
    IF p_id <> 0 THEN
        SELECT p.banned, p.season INTO was_banned, old_season FROM players p WHERE p.id = p_id FOR UPDATE;
        found_player := FOUND;
    END IF;
    IF NOT found_player THEN
        IF p_id = 0 THEN
            pid := p_new_id;
        END IF;
        INSERT INTO players (id, banned, season, coins, version, created_at, last_seen, gift_claimed,
                             gift_claimed_at, gift_extras)
        VALUES (pid, 0, p_season, 0, '', p_now, p_now, 0, 0, 0) ON CONFLICT (id) DO NOTHING;
        IF FOUND THEN
            was_banned := 0;
            old_season := p_season;
        ELSIF p_id <> 0 THEN
            -- Another process created it a moment ago.
            SELECT p.banned, p.season INTO STRICT was_banned, old_season FROM players p WHERE p.id = p_id
                FOR UPDATE;
        ELSE
            RETURN QUERY SELECT 0::bigint, pid, NULL::text, NULL::bigint, 4::bigint;
            RETURN;
        END IF;
    END IF;
    IF was_banned <> 0 THEN
        RETURN QUERY SELECT 0::bigint, pid, NULL::text, NULL::bigint, 1::bigint;
        RETURN;
    END IF;

    is_reset := old_season < p_season;
    -- A new player, or a post within the same second as the last, leaves the row as it is.
    UPDATE players SET season = GREATEST(season, p_season), last_seen = p_now
        WHERE id = pid AND (season < p_season OR last_seen <> p_now);
    -- A post that brings the reset flag carries the total of the season that has ended.
    total := CASE WHEN is_reset THEN 0 ELSE p_score END;
    SELECT s.score, s.reached_at, s.hidden INTO old_score, old_reached, old_hidden FROM season_scores s
        WHERE s.season = p_season AND s.player_id = pid FOR UPDATE;
    IF FOUND THEN
        old_visible := old_hidden = 0;
        IF old_score = total THEN
            reached := old_reached;
        END IF;
    END IF;
    INSERT INTO season_scores (season, player_id, name, score, skin, reached_at, hidden)
    VALUES (p_season, pid, p_name, total, p_skin, reached, 0)
    ON CONFLICT (season, player_id) DO UPDATE SET name = excluded.name, score = excluded.score,
        skin = excluded.skin, reached_at = excluded.reached_at, hidden = excluded.hidden;

    -- The count and the first lines are read before the bucket rows are written, so that other
    -- writers wait for those rows only through the write and the commit. The buckets still hold the
    -- old line, which is above the new one at one level at most (where the two first share a parent).
    SELECT (SELECT COALESCE(SUM(c.n), 0) FROM generate_series(1, 13) AS l(level) CROSS JOIN LATERAL
            (SELECT SUM(s.n) AS n FROM score_counts s WHERE s.season = p_season AND s.level = l.level
             AND s.bucket > (total >> (4 * l.level))
             AND s.bucket < (((total >> (4 * l.level + 4)) + 1) << 4)) c)::bigint
         + (SELECT COUNT(*) FROM season_scores s WHERE s.season = p_season AND s.hidden = 0
            AND s.score > total AND s.score < (((total >> 4) + 1) << 4))
         + (SELECT COUNT(*) FROM season_scores s WHERE s.season = p_season AND s.hidden = 0
            AND s.score = total AND (s.reached_at < reached OR (s.reached_at = reached AND s.player_id < pid)))
         - (SELECT COUNT(*) FROM generate_series(1, 13) AS l(level) WHERE old_visible
            AND (old_score >> (4 * l.level)) > (total >> (4 * l.level))
            AND (old_score >> (4 * l.level + 4)) = (total >> (4 * l.level + 4)))
    INTO ahead;

    RETURN QUERY SELECT 0::bigint, pid, NULL::text, ahead, CASE WHEN is_reset THEN 2 ELSE 0 END::bigint;
    RETURN QUERY SELECT row_number() OVER (ORDER BY s.score DESC, s.reached_at, s.player_id), s.player_id,
                        s.name, s.score, s.skin
                 FROM season_scores s WHERE s.season = p_season AND s.hidden = 0
                 ORDER BY s.score DESC, s.reached_at, s.player_id LIMIT p_limit;

    IF NOT (old_visible AND old_score = total) THEN
        INSERT INTO score_counts (season, level, bucket, shard, n)
        SELECT p_season, d.level, d.bucket, (pid % 16)::integer, SUM(d.n)
        FROM (SELECT l.level, total >> (4 * l.level) AS bucket, 1 AS n FROM generate_series(1, 13) AS l(level)
              UNION ALL
              SELECT l.level, old_score >> (4 * l.level), -1 FROM generate_series(1, 13) AS l(level)
              WHERE old_visible) AS d
        WHERE d.bucket % 16 <> 0
        GROUP BY 1, 2, 3, 4 HAVING SUM(d.n) <> 0 ORDER BY 1, 2, 3, 4
        ON CONFLICT (season, level, bucket, shard) DO UPDATE SET n = score_counts.n + excluded.n;
    END IF;
END
$fn$)sql";
// Step 5 of PostgreSQL: every change of a line is also appended to line_changes, with the line's new
// version, in the same transaction. Each server process keeps the season's ranking in memory and reads
// the changes it has not seen by snapshot (see PostgresStorage), so positions cost no reads of count
// rows and writers never queue on shared rows. The post writes the player and the line and returns only
// the outcome: r_player the player's id, r_skin the flags (1 banned, 2 season reset, 4 p_new_id taken,
// in which case nothing was written).
inline constexpr std::string_view kPostScoreFunctionWithChanges = R"sql(
CREATE OR REPLACE FUNCTION post_score(p_id bigint, p_new_id bigint, p_score bigint, p_name text, p_skin bigint,
                           p_now bigint, p_season bigint, p_limit bigint)
RETURNS TABLE (r_ord bigint, r_player bigint, r_name text, r_score bigint, r_skin bigint)
LANGUAGE plpgsql AS $fn$
DECLARE
    pid bigint := p_id;
    found_player boolean := false;
    was_banned integer;
    old_season bigint;
    is_reset boolean;
    total bigint;
    reached bigint := p_now;
    old_score bigint;
    old_reached bigint;
BEGIN
    IF p_id <> 0 THEN
        SELECT p.banned, p.season INTO was_banned, old_season FROM players p WHERE p.id = p_id FOR UPDATE;
        found_player := FOUND;
    END IF;
    IF NOT found_player THEN
        IF p_id = 0 THEN
            pid := p_new_id;
        END IF;
        INSERT INTO players (id, banned, season, coins, version, created_at, last_seen, gift_claimed,
                             gift_claimed_at, gift_extras)
        VALUES (pid, 0, p_season, 0, '', p_now, p_now, 0, 0, 0) ON CONFLICT (id) DO NOTHING;
        IF FOUND THEN
            was_banned := 0;
            old_season := p_season;
        ELSIF p_id <> 0 THEN
            -- Another process created it a moment ago.
            SELECT p.banned, p.season INTO STRICT was_banned, old_season FROM players p WHERE p.id = p_id
                FOR UPDATE;
        ELSE
            RETURN QUERY SELECT 0::bigint, pid, NULL::text, NULL::bigint, 4::bigint;
            RETURN;
        END IF;
    END IF;
    IF was_banned <> 0 THEN
        RETURN QUERY SELECT 0::bigint, pid, NULL::text, NULL::bigint, 1::bigint;
        RETURN;
    END IF;

    is_reset := old_season < p_season;
    -- A new player, or a post within the same second as the last, leaves the row as it is.
    UPDATE players SET season = GREATEST(season, p_season), last_seen = p_now
        WHERE id = pid AND (season < p_season OR last_seen <> p_now);
    -- A post that brings the reset flag carries the total of the season that has ended.
    total := CASE WHEN is_reset THEN 0 ELSE p_score END;
    SELECT s.score, s.reached_at INTO old_score, old_reached FROM season_scores s
        WHERE s.season = p_season AND s.player_id = pid FOR UPDATE;
    IF FOUND AND old_score = total THEN
        reached := old_reached;
    END IF;
    WITH line AS (
        INSERT INTO season_scores AS s (season, player_id, name, score, skin, reached_at, hidden, version)
        VALUES (p_season, pid, p_name, total, p_skin, reached, 0, 1)
        ON CONFLICT (season, player_id) DO UPDATE SET name = excluded.name, score = excluded.score,
            skin = excluded.skin, reached_at = excluded.reached_at, hidden = excluded.hidden,
            version = s.version + 1
        RETURNING s.season, s.player_id, s.name, s.score, s.skin, s.reached_at, s.hidden, s.version)
    INSERT INTO line_changes (season, player_id, name, score, skin, reached_at, hidden, version)
    SELECT * FROM line;

    RETURN QUERY SELECT 0::bigint, pid, NULL::text, NULL::bigint, CASE WHEN is_reset THEN 2 ELSE 0 END::bigint;
END
$fn$)sql";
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
