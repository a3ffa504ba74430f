// Schema steps of the server's database.
#include "schema.h"

namespace server {

const std::vector<std::vector<std::string_view>>& schema_migrations() {
    static const std::vector<std::vector<std::string_view>> steps = {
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
    };
    return steps;
}

}  // namespace server
