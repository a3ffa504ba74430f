// The server's storage: one interface over two engines, SQLite (embedded default) and PostgreSQL (for
// several server processes sharing one database). The endpoint rules live above it in GameService;
// an engine only runs prepared statements inside transactions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Player {
    uint64_t id = 0;
    bool banned = false;
    // The season the player's game was last told about: a lower number than the current season means
    // the season-reset flag is still owed.
    int64_t season = 0;
    uint64_t coins = 0;
    std::string version;
    int64_t created_at = 0;
    int64_t last_seen = 0;
    bool gift_claimed = false;
    int64_t gift_claimed_at = 0;
    // Extra spins granted since the last daily claim.
    int64_t gift_extras = 0;
};

// One player's line in one season's table.
struct ScoreRow {
    uint64_t player_id = 0;
    std::string name;  // canonical base64
    uint64_t score = 0;
    uint64_t skin = 0;
    // When the score last changed: of two equal scores the one reached first ranks higher.
    int64_t reached_at = 0;
};

// A line's place in the ranking, without its name and skin.
struct RankKey {
    uint64_t score = 0;
    int64_t reached_at = 0;
    uint64_t player_id = 0;
};

// True when `a` ranks above `b`: higher score, then the earlier time, then the lower id.
inline bool ranks_above(const RankKey& a, const RankKey& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.reached_at != b.reached_at) return a.reached_at < b.reached_at;
    return a.player_id < b.player_id;
}

class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The statements of one transaction. Everything here is a prepared statement with bound values.
class Transaction {
  public:
    virtual ~Transaction() = default;
    // Reads the player and holds its row until the transaction ends, so two requests for one player
    // never interleave.
    virtual std::optional<Player> find_player(uint64_t id) = 0;
    // False when the id is taken.
    virtual bool insert_player(const Player& p) = 0;
    virtual void update_player(const Player& p) = 0;
    virtual std::optional<ScoreRow> find_score(int64_t season, uint64_t player_id) = 0;
    // Inserts or replaces the player's line in that season.
    virtual void put_score(int64_t season, const ScoreRow& row, bool hidden) = 0;
    // Visible lines that rank above `row` in that season.
    virtual uint64_t count_ahead(int64_t season, const ScoreRow& row) = 0;
    // The first `limit` visible lines in rank order.
    virtual std::vector<ScoreRow> top(int64_t season, uint64_t limit) = 0;
    struct RankAndTop {
        uint64_t ahead = 0;
        std::vector<ScoreRow> rows;
    };
    // count_ahead and top at once, which an engine may answer in one round trip.
    virtual RankAndTop rank_and_top(int64_t season, const ScoreRow& row, uint64_t limit) {
        RankAndTop r;
        r.ahead = count_ahead(season, row);
        r.rows = top(season, limit);
        return r;
    }
    // Banned players' lines stay stored but leave every table.
    virtual void set_scores_hidden(uint64_t player_id, bool hidden) = 0;
    virtual void add_event_record(int64_t at, std::string_view category, uint64_t code, uint64_t coins) = 0;
    virtual void add_level_result(int64_t at, uint64_t level, uint64_t result) = 0;
};

enum class Commit {
    // Waits until the transaction is on disk.
    durable,
    // For the fire-and-forget records: a crash of the machine may lose the last fraction of a second
    // of them, never corrupt anything.
    // The work is a single statement (PostgreSQL refuses a second one).
    relaxed,
};

// A leaderboard post as a whole, for an engine that runs it in one call (see Storage::post_score).
struct ScorePost {
    uint64_t player_id = 0;  // 0: a new player
    uint64_t score = 0;
    std::string name;
    uint64_t skin = 0;
    int64_t now = 0;
    int64_t season = 0;
    uint64_t limit = 0;
};
struct ScorePostResult {
    uint64_t player_id = 0;
    bool banned = false;
    bool reset = false;
    uint64_t ahead = 0;
    std::vector<ScoreRow> rows;
};

class Storage {
  public:
    virtual ~Storage() = default;
    // Runs `work` in one transaction: committed when it returns, rolled back when it throws. Safe to
    // call from many threads at once. Throws StorageError when the database fails.
    virtual void transact(const std::function<void(Transaction&)>& work, Commit commit = Commit::durable) = 0;
    // Runs a leaderboard post under the same rules as GameService's statement-by-statement form, in
    // one durable transaction, when the engine can do so in fewer round trips; nullopt leaves it to
    // that form. `new_id` gives candidate ids for a new player.
    virtual std::optional<ScorePostResult> post_score(const ScorePost& post,
                                                      const std::function<uint64_t()>& new_id) {
        (void)post;
        (void)new_id;
        return std::nullopt;
    }
    // A login of a known player who is not banned, in one durable call where the engine can: sets
    // the coins, the version and the last login, moves the player into `season` if behind, and
    // returns the season the player was in before. nullopt leaves the login to the transaction form
    // (an unknown or banned player, or an engine without such a call), having changed nothing.
    virtual std::optional<int64_t> login_known(uint64_t id, uint64_t coins, const std::string& version,
                                               int64_t now, int64_t season) {
        (void)id;
        (void)coins;
        (void)version;
        (void)now;
        (void)season;
        return std::nullopt;
    }
    // A known player as committed, read without a lock or a transaction where the engine can; nullopt
    // for an unknown player or an engine without such a read.
    virtual std::optional<Player> read_player(uint64_t id) {
        (void)id;
        return std::nullopt;
    }
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Creates or migrates the schema.
// `connections` is the PostgreSQL pool size. Throws StorageError.
std::unique_ptr<Storage> open_storage(const std::string& url, size_t connections);

// The database address with any password taken out, for logs and the ready line.
std::string describe_database(const std::string& url);

std::unique_ptr<Storage> open_sqlite(const std::string& path);
std::unique_ptr<Storage> open_postgres(const std::string& url, size_t connections);

}  // namespace server
