// The PostgreSQL engine: a pool of connections, each with the statements prepared once. Several
// server processes may share the database; a row lock on the player (SELECT ... FOR UPDATE) keeps two
// requests for one player from interleaving, whichever process serves them. Positions come from the
// bucket counts of score_counts (see kScoreLevels), changed in the same transaction as the lines.
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <tuple>

#include "schema.h"
#include "storage.h"

namespace server {
namespace {

// Names of the prepared statements on every connection.
struct Prepared {
    const char* name;
    std::string_view sql;
};
const std::string kSelectPlayerForUpdate = std::string(sql::kSelectPlayerColumns) + " FOR UPDATE";
// A player's update that waited for the line written next ($8 to $16, as for update_player).
const std::string kPutScoreAndPlayer =
    "WITH player AS (UPDATE players SET banned = $9, season = $10, coins = $11, version = $12, last_seen = "
    "$13, gift_claimed = $14, gift_claimed_at = $15, gift_extras = $16 WHERE id = $8) " +
    std::string(sql::kPutScore);
const std::string kCountAhead = "SELECT " + std::string(sql::kCountAheadExpression);
// The bucket changes still to be written ($5 to $9, as for add_counts), the count of lines above
// ($1 to $4, as for count_ahead; the count reads the buckets as they were before this statement) and
// the first $10 lines, in one round trip. The count comes as the row without a player.
const std::string kRankAndTop =
    "WITH counts AS (INSERT INTO score_counts (season, level, bucket, shard, n) SELECT * FROM "
    "unnest($5::bigint[], $6::integer[], $7::bigint[], $8::integer[], $9::bigint[]) AS u(season, level, "
    "bucket, shard, n) ORDER BY 1, 2, 3, 4 ON CONFLICT (season, level, bucket, shard) DO UPDATE SET n = "
    "score_counts.n + excluded.n) "
    "SELECT * FROM (SELECT NULL::bigint AS player_id, NULL::text AS name, " +
    std::string(sql::kCountAheadExpression) +
    " AS score, NULL::bigint AS skin, NULL::bigint AS reached_at UNION ALL (SELECT player_id, name, score, "
    "skin, reached_at FROM season_scores WHERE season = $1 AND hidden = 0 ORDER BY score DESC, reached_at, "
    "player_id LIMIT $10)) AS t ORDER BY player_id IS NOT NULL, score DESC, reached_at, player_id";
// Outside BEGIN and COMMIT, so the call is its own durable transaction in one round trip.
const std::string kPostScore =
    "SELECT r_player, r_name, r_score, r_skin, r_ord FROM post_score($1, $2, $3, $4, $5, $6, $7, $8) ORDER BY "
    "r_ord";
const Prepared kPrepared[] = {
    {"post_score", kPostScore},
    {"find_player", kSelectPlayerForUpdate},
    {"insert_player", sql::kInsertPlayer},
    {"update_player", sql::kUpdatePlayer},
    {"find_score", sql::kFindScoreForUpdate},
    {"put_score", sql::kPutScore},
    {"put_score_and_player", kPutScoreAndPlayer},
    {"count_ahead", kCountAhead},
    {"rank_and_top", kRankAndTop},
    {"top", sql::kTop},
    {"set_hidden", sql::kSetHiddenChanged},
    {"add_counts", sql::kAddCounts},
    {"add_event", sql::kAddEvent},
    {"add_level", sql::kAddLevel},
    {"add_event_relaxed", sql::kAddEventRelaxed},
    {"add_level_relaxed", sql::kAddLevelRelaxed},
};

// Values go to libpq as text; the server keeps every number below 2^53, so int64 holds them all.
int64_t n(uint64_t v) {
    return int64_t(v);
}
int64_t n(bool v) {
    return v ? 1 : 0;
}

// Arrays as libpq reads them in text form, "{1,2,3}".
void append_element(std::string& array, int64_t v) {
    array += array.empty() ? '{' : ',';
    array += std::to_string(v);
}
std::string close_array(std::string array) {
    return array.empty() ? "{}" : array + '}';
}

class PgTransaction : public Transaction {
  public:
    // A relaxed transaction runs outside BEGIN and COMMIT, as one statement that is its own transaction,
    // which saves three of its four round trips; a second statement would not be atomic with it.
    PgTransaction(pqxx::transaction_base& w, bool relaxed) : w_(w), relaxed_(relaxed) {}

    std::optional<Player> find_player(uint64_t id) override {
        auto r = exec("find_player", n(id));
        if (r.empty()) return std::nullopt;
        const auto& row = r[0];
        Player p;
        p.id = row[0].as<uint64_t>();
        p.banned = row[1].as<int64_t>() != 0;
        p.season = row[2].as<int64_t>();
        p.coins = row[3].as<uint64_t>();
        p.version = row[4].as<std::string>();
        p.created_at = row[5].as<int64_t>();
        p.last_seen = row[6].as<int64_t>();
        p.gift_claimed = row[7].as<int64_t>() != 0;
        p.gift_claimed_at = row[8].as<int64_t>();
        p.gift_extras = row[9].as<int64_t>();
        return p;
    }
    bool insert_player(const Player& p) override {
        auto r = exec("insert_player", n(p.id), n(p.banned), p.season, n(p.coins), p.version, p.created_at,
                      p.last_seen, n(p.gift_claimed), p.gift_claimed_at, p.gift_extras);
        return r.affected_rows() == 1;
    }
    // Waits for the next statement: a leaderboard post sends it with its line, in one round trip.
    void update_player(const Player& p) override {
        write_player();
        player_ = p;
    }
    std::optional<ScoreRow> find_score(int64_t season, uint64_t player_id) override {
        return find_line(season, player_id).row;
    }
    void put_score(int64_t season, const ScoreRow& r, bool hidden) override {
        // The line as it stands (locked, and usually read just before by find_score) tells which
        // buckets it leaves.
        const Line& old = find_line(season, r.player_id);
        if (old.row && !old.hidden) count(season, r.player_id, old.row->score, -1);
        if (!hidden) count(season, r.player_id, r.score, 1);
        if (player_) {
            const Player& p = *player_;
            exec("put_score_and_player", season, n(r.player_id), r.name, n(r.score), n(r.skin), r.reached_at,
                 n(hidden), n(p.id), n(p.banned), p.season, n(p.coins), p.version, p.last_seen,
                 n(p.gift_claimed), p.gift_claimed_at, p.gift_extras);
            player_.reset();
        } else {
            exec("put_score", season, n(r.player_id), r.name, n(r.score), n(r.skin), r.reached_at, n(hidden));
        }
        line_ = Line{season, r.player_id, r, hidden};
    }
    uint64_t count_ahead(int64_t season, const ScoreRow& r) override {
        int64_t ahead =
            exec("count_ahead", season, n(r.score), r.reached_at, n(r.player_id))[0][0].as<int64_t>();
        return uint64_t(ahead + pending_ahead(season, r.score));
    }
    RankAndTop rank_and_top(int64_t season, const ScoreRow& r, uint64_t limit) override {
        // The count below is taken before the statement's own writes, so the changes still pending
        // are added here as count_ahead does.
        int64_t pending = pending_ahead(season, r.score);
        Arrays a = take_pending();
        auto result = exec("rank_and_top", season, n(r.score), r.reached_at, n(r.player_id), a.seasons,
                           a.levels, a.buckets, a.shards, a.deltas, n(limit));
        RankAndTop out;
        for (const auto& row : result) {
            if (row[0].is_null()) {
                out.ahead = uint64_t(row[2].as<int64_t>() + pending);
            } else {
                out.rows.push_back(row_of(row));
            }
        }
        return out;
    }
    std::vector<ScoreRow> top(int64_t season, uint64_t limit) override {
        std::vector<ScoreRow> rows;
        for (const auto& row : exec("top", season, n(limit))) rows.push_back(row_of(row));
        return rows;
    }
    void set_scores_hidden(uint64_t player_id, bool hidden) override {
        for (const auto& row : exec("set_hidden", n(player_id), n(hidden)))
            count(row[0].as<int64_t>(), player_id, row[1].as<uint64_t>(), hidden ? -1 : 1);
        line_.reset();
    }
    void add_event_record(int64_t at, std::string_view category, uint64_t code, uint64_t coins) override {
        exec(relaxed_ ? "add_event_relaxed" : "add_event", at, std::string(category), n(code), n(coins));
    }
    void add_level_result(int64_t at, uint64_t level, uint64_t result) override {
        exec(relaxed_ ? "add_level_relaxed" : "add_level", at, n(level), n(result));
    }

    // Writes what waits for a later statement; called just before the commit.
    void write_waiting() {
        write_player();
        write_counts();
    }

  private:
    void write_player() {
        if (!player_) return;
        Player p = *player_;
        player_.reset();
        exec("update_player", n(p.id), n(p.banned), p.season, n(p.coins), p.version, p.last_seen,
             n(p.gift_claimed), p.gift_claimed_at, p.gift_extras);
    }
    void write_counts() {
        if (pending_.empty()) return;
        Arrays a = take_pending();
        exec("add_counts", a.seasons, a.levels, a.buckets, a.shards, a.deltas);
    }

    // The pending bucket changes as the arrays of add_counts, in text form.
    struct Arrays {
        std::string seasons, levels, buckets, shards, deltas;
    };
    Arrays take_pending() {
        Arrays a;
        for (const auto& [key, delta] : pending_) {
            if (delta == 0) continue;
            const auto& [season, level, bucket, shard] = key;
            append_element(a.seasons, season);
            append_element(a.levels, level);
            append_element(a.buckets, n(bucket));
            append_element(a.shards, shard);
            append_element(a.deltas, delta);
        }
        pending_.clear();
        for (auto* array : {&a.seasons, &a.levels, &a.buckets, &a.shards, &a.deltas})
            *array = close_array(*array);
        return a;
    }
    // The pending changes on the sibling buckets above those of `score`.
    int64_t pending_ahead(int64_t season, uint64_t score) const {
        int64_t ahead = 0;
        for (const auto& [key, delta] : pending_) {
            const auto& [s, level, bucket, shard] = key;
            const int shift = kScoreDigitBits * level;
            if (s == season && bucket > score >> shift &&
                bucket >> kScoreDigitBits == score >> (shift + kScoreDigitBits))
                ahead += delta;
        }
        return ahead;
    }

    template <typename... Args>
    pqxx::result exec(std::string_view name, const Args&... args) {
        if (relaxed_ && statements_++ > 0) throw StorageError("a relaxed transaction is one statement");
        // A waiting player update goes first unless the statement reads nothing it changes.
        if (player_ && name != "find_score" && name != "put_score_and_player") write_player();
        return w_.exec_prepared(std::string(name), args...);
    }

    // A line of `score` joins (+1) or leaves (-1) its bucket of every level. The first bucket of each
    // parent is never above a sibling, so it is not kept: that leaves out the upper levels' bucket 0,
    // which every line below 16^level would otherwise add to.
    void count(int64_t season, uint64_t player_id, uint64_t score, int delta) {
        const int shard = int(player_id % 16);
        for (int level = 1; level <= kScoreLevels; ++level) {
            uint64_t bucket = score >> (kScoreDigitBits * level);
            if (bucket % 16 != 0) pending_[{season, level, bucket, shard}] += delta;
        }
    }

    struct Line {
        int64_t season = 0;
        uint64_t player_id = 0;
        std::optional<ScoreRow> row;
        bool hidden = false;
    };
    // The last line read or written in this transaction: its row is locked, so it stays true until
    // the transaction ends.
    const Line& find_line(int64_t season, uint64_t player_id) {
        if (line_ && line_->season == season && line_->player_id == player_id) return *line_;
        auto r = exec("find_score", season, n(player_id));
        Line l{season, player_id, std::nullopt, false};
        if (!r.empty()) {
            l.row = row_of(r[0]);
            l.hidden = r[0][5].as<int64_t>() != 0;
        }
        line_ = l;
        return *line_;
    }
    static ScoreRow row_of(const pqxx::row& row) {
        return {row[0].as<uint64_t>(), row[1].as<std::string>(), row[2].as<uint64_t>(), row[3].as<uint64_t>(),
                row[4].as<int64_t>()};
    }
    pqxx::transaction_base& w_;
    bool relaxed_;
    int statements_ = 0;
    std::optional<Line> line_;
    std::optional<Player> player_;
    // (season, level, bucket, shard) -> change of the count, in the order the rows are locked.
    std::map<std::tuple<int64_t, int, uint64_t, int>, int64_t> pending_;
};

class PostgresStorage : public Storage {
  public:
    PostgresStorage(const std::string& url, size_t connections)
        : url_(url), slots_(connections ? connections : 1) {
        try {
            // The statements name the schema's function, so they are prepared after the migration.
            {
                pqxx::connection first(url_);
                migrate(first);
            }
            slots_[0] = connect();
        } catch (const pqxx::failure& e) {
            throw StorageError(std::string("PostgreSQL: ") + e.what());
        }
        for (size_t i = 0; i < slots_.size(); ++i) free_.push_back(i);
    }

    void transact(const std::function<void(Transaction&)>& work, Commit commit) override {
        with_connection([&](pqxx::connection& c) {
            if (commit == Commit::relaxed) {
                pqxx::nontransaction w(c);
                PgTransaction tx(w, true);
                work(tx);
            } else {
                pqxx::work w(c);
                PgTransaction tx(w, false);
                work(tx);
                tx.write_waiting();
                w.commit();
            }
        });
    }

    std::optional<ScorePostResult> post_score(const ScorePost& post,
                                              const std::function<uint64_t()>& new_id) override {
        constexpr int64_t kIdTaken = 4;
        for (int attempt = 0; attempt < 32; ++attempt) {
            uint64_t candidate = post.player_id != 0 ? 0 : new_id();
            pqxx::result r;
            with_connection([&](pqxx::connection& c) {
                pqxx::nontransaction w(c);
                r = w.exec_prepared("post_score", n(post.player_id), n(candidate), n(post.score), post.name,
                                    n(post.skin), post.now, post.season, n(post.limit));
            });
            if (r.empty() || !r[0][1].is_null()) throw StorageError("post_score gave no outcome");
            const int64_t flags = r[0][3].as<int64_t>();
            if (flags & kIdTaken) continue;
            ScorePostResult out;
            out.player_id = r[0][0].as<uint64_t>();
            out.banned = flags & 1;
            if (out.banned) return out;
            out.reset = flags & 2;
            out.ahead = r[0][2].as<uint64_t>();
            for (size_t i = 1; i < r.size(); ++i)
                out.rows.push_back({r[i][0].as<uint64_t>(), r[i][1].as<std::string>(), r[i][2].as<uint64_t>(),
                                    r[i][3].as<uint64_t>(), 0});
            return out;
        }
        throw StorageError("no free player id found");
    }

  private:
    template <typename Work>
    void with_connection(const Work& work) {
        size_t slot = acquire();
        try {
            if (!slots_[slot] || !slots_[slot]->is_open()) slots_[slot] = connect();
            work(*slots_[slot]);
        } catch (const pqxx::broken_connection& e) {
            // Reconnect on the next use of this slot: the database may have restarted.
            slots_[slot].reset();
            release(slot);
            throw StorageError(std::string("PostgreSQL connection lost: ") + e.what());
        } catch (const pqxx::failure& e) {
            release(slot);
            throw StorageError(std::string("PostgreSQL: ") + e.what());
        } catch (...) {
            release(slot);
            throw;
        }
        release(slot);
    }

    std::unique_ptr<pqxx::connection> connect() {
        auto c = std::make_unique<pqxx::connection>(url_);
        for (const auto& p : kPrepared) c->prepare(p.name, std::string(p.sql));
        return c;
    }

    void migrate(pqxx::connection& c) {
        pqxx::work w(c);
        // Several processes may start at once on an empty database; one migrates, the others wait.
        w.exec("SELECT pg_advisory_xact_lock(7305120)");
        w.exec0("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto r = w.exec("SELECT version FROM schema_version");
        int64_t version = 0;
        if (r.empty()) {
            w.exec0("INSERT INTO schema_version (version) VALUES (0)");
        } else {
            version = r[0][0].as<int64_t>();
        }
        const auto steps = schema_migrations(Dialect::postgres);
        if (version > int64_t(steps.size())) {
            throw StorageError("the database was made by a newer server (schema " + std::to_string(version) +
                               ")");
        }
        for (size_t i = size_t(version); i < steps.size(); ++i) {
            for (auto sql : steps[i]) w.exec0(std::string(sql));
            w.exec0("UPDATE schema_version SET version = " + std::to_string(i + 1));
        }
        w.commit();
    }

    size_t acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !free_.empty(); });
        size_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    void release(size_t slot) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(slot);
        }
        available_.notify_one();
    }

    std::string url_;
    std::vector<std::unique_ptr<pqxx::connection>> slots_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<size_t> free_;
};

}  // namespace

std::unique_ptr<Storage> open_postgres(const std::string& url, size_t connections) {
    return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace server
