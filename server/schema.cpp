// Schema steps of the server's database.
#include "schema.h"

namespace server {

std::vector<std::vector<std::string_view>> schema_migrations(Dialect dialect) {
    std::vector<std::vector<std::string_view>> steps = {
        {
            "CREATE TABLE players (id BIGINT PRIMARY KEY, banned INTEGER NOT NULL, season BIGINT NOT NULL, "
            "coins BIGINT NOT NULL, version TEXT NOT NULL, created_at BIGINT NOT NULL, last_seen BIGINT NOT "
            "NULL, "
            "gift_claimed INTEGER NOT NULL, gift_claimed_at BIGINT NOT NULL, gift_extras BIGINT NOT NULL)",
            "CREATE TABLE season_scores (season BIGINT NOT NULL, player_id BIGINT NOT NULL, name TEXT NOT "
            "NULL, "
            "score BIGINT NOT NULL, skin BIGINT NOT NULL, reached_at BIGINT NOT NULL, hidden INTEGER NOT "
            "NULL, "
            "PRIMARY KEY (season, player_id))",
            "CREATE INDEX season_scores_rank ON season_scores (season, hidden, score DESC, reached_at, "
            "player_id)",
            "CREATE INDEX season_scores_player ON season_scores (player_id)",
            "CREATE TABLE event_records (at BIGINT NOT NULL, category TEXT NOT NULL, code BIGINT NOT NULL, "
            "coins BIGINT NOT NULL)",
            "CREATE TABLE level_results (at BIGINT NOT NULL, level BIGINT NOT NULL, result BIGINT NOT NULL)",
        },
        // SQLite counts positions in memory; PostgreSQL keeps bucket counts in the database, filled
        // here from the lines already stored.
        {},
        // PostgreSQL runs a whole leaderboard post in one function call (see kPostScoreFunction).
        {},
        // SQLite keeps the lines clustered by (season, player) and drops the rank index: positions and
        // the first lines come from memory, and every change of a score rewrote an entry of that index
        // as well as the line.
        {},
        // PostgreSQL keeps its ranking in each server process, fed from line_changes (see
        // kPostScoreFunctionWithChanges), and drops the bucket counts and the rank index.
        {},
    };
    if (dialect == Dialect::sqlite) {
        steps[3] = {
            "CREATE TABLE season_lines (season BIGINT NOT NULL, player_id BIGINT NOT NULL, name TEXT NOT "
            "NULL, score BIGINT NOT NULL, skin BIGINT NOT NULL, reached_at BIGINT NOT NULL, hidden INTEGER "
            "NOT NULL, PRIMARY KEY (season, player_id)) WITHOUT ROWID",
            "INSERT INTO season_lines (season, player_id, name, score, skin, reached_at, hidden) SELECT "
            "season, player_id, name, score, skin, reached_at, hidden FROM season_scores",
            "DROP TABLE season_scores",
            "ALTER TABLE season_lines RENAME TO season_scores",
            "CREATE INDEX season_scores_player ON season_scores (player_id)",
        };
    }
    if (dialect == Dialect::postgres) {
        steps[4] = {
            "ALTER TABLE season_scores ADD COLUMN version BIGINT NOT NULL DEFAULT 0",
            "CREATE TABLE line_changes (xid xid8 NOT NULL DEFAULT pg_current_xact_id(), season BIGINT NOT "
            "NULL, player_id BIGINT NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL, skin BIGINT NOT "
            "NULL, "
            "reached_at BIGINT NOT NULL, hidden INTEGER NOT NULL, version BIGINT NOT NULL)",
            "CREATE INDEX line_changes_xid ON line_changes (xid)",
            // Changes with an id up to `below` may have been deleted: a process that has not seen them
            // all reads the season again.
            "CREATE TABLE line_changes_pruned (below BIGINT NOT NULL)",
            "INSERT INTO line_changes_pruned (below) VALUES (0)",
            "DROP INDEX season_scores_rank",
            "DROP TABLE score_counts",
            sql::kPostScoreFunctionWithChanges,
        };
        steps[2] = {sql::kPostScoreFunction};
        steps[1] = {
            "CREATE TABLE score_counts (season BIGINT NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT "
            "NULL, shard INTEGER NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (season, level, bucket, shard)) "
            "WITH (fillfactor = 50)",
            "INSERT INTO score_counts (season, level, bucket, shard, n) SELECT s.season, l.level, s.score >> "
            "(4 * l.level), s.player_id % 16, COUNT(*) FROM season_scores s CROSS JOIN generate_series(1, "
            "13) "
            "AS l(level) WHERE s.hidden = 0 AND (s.score >> (4 * l.level)) % 16 <> 0 GROUP BY 1, 2, 3, 4",
        };
    }
    return steps;
}

}  // namespace server
