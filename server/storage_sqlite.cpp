// The SQLite engine: one connection in write-ahead-log mode behind a mutex. SQLite lets one writer in
// at a time anyway, and almost every request writes, so a single connection with cached statements
// is both the simplest and the fastest form.
//
// Positions come from an order-statistic tree of each season's visible lines, kept beside the
// database: counting the lines above a player in SQL walks every one of them, which made the
// leaderboard post the slowest request by far. The tree is only a cache of committed rows. It is
// dropped whenever it could be wrong (a rollback, a ban or unban, a commit by another connection such
// as the admin command, seen through PRAGMA data_version) and rebuilt from the table when next needed.
// The first lines of the table, and the players read or written lately, are cached the same way.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "schema.h"
#include "storage.h"

namespace server {
namespace {

std::string to_sqlite_params(std::string_view sql) {
    std::string out(sql);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

class SqliteStorage;

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        std::string text = to_sqlite_params(sql);
        if (sqlite3_prepare_v3(db, text.c_str(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                               nullptr) != SQLITE_OK) {
            throw StorageError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values in order (from ?1) and leaves the statement ready to step.
    template <typename... Args>
    Statement& bind(const Args&... args) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        int i = 1;
        (bind_one(i++, args), ...);
        return *this;
    }
    // True while there is a row.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StorageError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    void run() {
        while (step()) {
        }
    }
    int64_t i64(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, col)))
                 : "";
    }
    int changes() const { return sqlite3_changes(db_); }
    void reset() { sqlite3_reset(stmt_); }

  private:
    void bind_one(int i, int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
    void bind_one(int i, uint64_t v) { check(sqlite3_bind_int64(stmt_, i, int64_t(v))); }
    void bind_one(int i, int v) { check(sqlite3_bind_int64(stmt_, i, v)); }
    void bind_one(int i, bool v) { check(sqlite3_bind_int64(stmt_, i, v ? 1 : 0)); }
    void bind_one(int i, std::string_view v) {
        check(sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    }
    void bind_one(int i, const std::string& v) { bind_one(i, std::string_view(v)); }
    void check(int rc) {
        if (rc != SQLITE_OK) throw StorageError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown";
        sqlite3_free(err);
        throw StorageError("sqlite: " + msg);
    }
}

struct RanksAbove {
    bool operator()(const RankKey& a, const RankKey& b) const { return ranks_above(a, b); }
};
using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, RanksAbove, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

// One season's visible lines in rank order, and each player's line in it.
struct SeasonRanks {
    struct Line {
        RankKey key;
        std::string name;
        uint64_t skin = 0;
    };
    RankTree tree;
    std::unordered_map<uint64_t, Line> by_player;
};

class SqliteTransaction : public Transaction {
  public:
    explicit SqliteTransaction(SqliteStorage& s) : s_(s) {}
    std::optional<Player> find_player(uint64_t id) override;
    bool insert_player(const Player& p) override;
    void update_player(const Player& p) override;
    std::optional<ScoreRow> find_score(int64_t season, uint64_t player_id) override;
    void put_score(int64_t season, const ScoreRow& row, bool hidden) override;
    uint64_t count_ahead(int64_t season, const ScoreRow& row) override;
    std::vector<ScoreRow> top(int64_t season, uint64_t limit) override;
    void set_scores_hidden(uint64_t player_id, bool hidden) override;
    void add_event_record(int64_t at, std::string_view category, uint64_t code, uint64_t coins) override;
    void add_level_result(int64_t at, uint64_t level, uint64_t result) override;

  private:
    Statement& st(std::string_view sql);
    SqliteStorage& s_;
    // The line find_score read last, with its hidden flag: a put_score that would write it back as it
    // is (the same total posted again) writes nothing.
    struct Found {
        int64_t season = 0;
        ScoreRow row;
        bool hidden = false;
    };
    std::optional<Found> found_;
};

class SqliteStorage : public Storage {
  public:
    explicit SqliteStorage(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open SQLite database " + path + ": " + msg);
        }
        try {
            // The admin command may write while the server runs; it waits for the lock rather than fail.
            sqlite3_busy_timeout(db_, 5000);
            // Small pages for a new database: a commit writes every page it changed to the log, and a
            // leaderboard post changes a line or two in pages chosen at random by the player's id.
            exec(db_, "PRAGMA page_size=1024");
            exec(db_, "PRAGMA journal_mode=WAL");
            // In WAL mode NORMAL never corrupts the database; a power cut may lose the last commits.
            exec(db_, "PRAGMA synchronous=NORMAL");
            // Checkpoints wait for the disk; run inside a commit they stalled every request queued
            // behind it. A thread of its own copies the log into the database instead.
            exec(db_, "PRAGMA wal_autocheckpoint=0");
            sqlite3_wal_hook(db_, &SqliteStorage::on_wal_commit, this);
            migrate();
            if (sqlite3_open_v2(path.c_str(), &checkpoint_db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                throw StorageError(std::string("cannot open SQLite database ") + path + " for checkpoints");
            }
            sqlite3_busy_timeout(checkpoint_db_, 1000);
            // A connection finds the log on its first read; until then its checkpoints do nothing.
            exec(checkpoint_db_, "SELECT count(*) FROM sqlite_master");
            checkpointer_ = std::thread([this] { checkpoint_loop(); });
        } catch (...) {
            statements_.clear();
            sqlite3_close(checkpoint_db_);
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteStorage() override {
        {
            std::lock_guard lock(checkpoint_mutex_);
            stopping_ = true;
        }
        checkpoint_wake_.notify_all();
        checkpointer_.join();
        sqlite3_close(checkpoint_db_);
        statements_.clear();
        // The last connection to close folds the log back into the database file.
        sqlite3_close(db_);
    }

    // Group commit: the thread that finds no batch running becomes the leader and runs every request
    // queued so far in one SQLite transaction, each inside a savepoint of its own, then commits once
    // and wakes them. A request's reply still waits for the commit that holds its writes; what is
    // shared is the cost of the commit and of the file locks around it.
    void transact(const std::function<void(Transaction&)>& work, Commit) override {
        // Shared with the leader that runs it, which may still be waking it after it has returned.
        auto job = std::make_shared<Job>(&work);
        std::unique_lock lock(queue_mutex_);
        queue_.push_back(job);
        if (!leader_active_) {
            leader_active_ = true;
            job->lead = true;
        }
        // Each waiting thread is woken once: when its batch is committed, or when it is to lead.
        while (!job->done && !job->lead) job->wake.wait(lock);
        if (!job->done) {
            std::vector<std::shared_ptr<Job>> batch;
            batch.swap(queue_);
            lock.unlock();
            run_batch(batch);
            lock.lock();
            // The next batch starts before this one's threads are woken: that is a system call each,
            // and the database would sit idle through all of them.
            if (queue_.empty()) {
                leader_active_ = false;
            } else {
                queue_.front()->lead = true;
                queue_.front()->wake.notify_one();
            }
            for (auto& j : batch) j->done = true;
            lock.unlock();
            for (auto& j : batch) {
                if (j != job) j->wake.notify_one();
            }
        } else {
            lock.unlock();
        }
        if (job->error) std::rethrow_exception(job->error);
    }

    // The season's ranks, read from the table when they are not cached. Called inside a transaction.
    SeasonRanks& ranks(int64_t season) {
        auto it = ranks_.find(season);
        if (it != ranks_.end()) return it->second;
        // One season at a time: the one that is being played.
        ranks_.clear();
        SeasonRanks& r = ranks_[season];
        static constexpr std::string_view kLines =
            "SELECT score, reached_at, player_id, name, skin FROM season_scores WHERE season = $1 AND hidden "
            "= 0";
        auto& q = statement(kLines).bind(season);
        while (q.step()) {
            RankKey k{uint64_t(q.i64(0)), q.i64(1), uint64_t(q.i64(2))};
            r.tree.insert(k);
            r.by_player.emplace(k.player_id, SeasonRanks::Line{k, q.text(3), uint64_t(q.i64(4))});
        }
        return r;
    }
    // Keeps a cached season in step with a line written in this transaction.
    void ranks_put(int64_t season, const ScoreRow& row, bool hidden) {
        auto it = ranks_.find(season);
        if (it == ranks_.end()) return;
        SeasonRanks& r = it->second;
        const RankKey k{row.score, row.reached_at, row.player_id};
        auto old = r.by_player.find(k.player_id);
        if (old != r.by_player.end()) r.tree.erase(old->second.key);
        if (hidden) {
            if (old != r.by_player.end()) r.by_player.erase(old);
            return;
        }
        r.tree.insert(k);
        r.by_player.insert_or_assign(k.player_id, SeasonRanks::Line{k, row.name, row.skin});
    }
    void ranks_forget() {
        ranks_.clear();
        top_.reset();
        players_.clear();
    }

    // Players as committed, or as written by the batch under way (a rollback drops them all).
    const Player* cached_player(uint64_t id) const {
        auto it = players_.find(id);
        return it == players_.end() ? nullptr : &it->second;
    }
    void cache_player(const Player& p) {
        // A bound on the memory it takes; it fills again from the players who keep playing.
        if (players_.size() >= kMaxCachedPlayers) players_.clear();
        players_[p.id] = p;
    }

    // The first lines of the season as last read, while no write since could have changed them.
    const std::vector<ScoreRow>* cached_top(int64_t season, uint64_t limit) const {
        if (!top_ || top_->season != season) return nullptr;
        // A shorter list than was asked for is the whole table.
        if (top_->limit < limit && top_->rows.size() == top_->limit) return nullptr;
        return &top_->rows;
    }
    void cache_top(int64_t season, uint64_t limit, std::vector<ScoreRow> rows) {
        top_ = TopLines{season, limit, std::move(rows)};
    }
    // A line written in this transaction: the cached lines stay only if it neither was among them nor
    // joins them.
    void top_put(int64_t season, const RankKey& k, bool hidden) {
        if (!top_ || top_->season != season) return;
        const auto& rows = top_->rows;
        bool listed = std::any_of(rows.begin(), rows.end(),
                                  [&](const ScoreRow& r) { return r.player_id == k.player_id; });
        bool joins = !hidden && (rows.size() < top_->limit ||
                                 (!rows.empty() && ranks_above(k, {rows.back().score, rows.back().reached_at,
                                                                   rows.back().player_id})));
        if (listed || joins) top_.reset();
    }

    Statement& statement(std::string_view sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        }
        return *it->second;
    }

  private:
    struct Job {
        explicit Job(const std::function<void(Transaction&)>* w) : work(w) {}
        const std::function<void(Transaction&)>* work;
        std::exception_ptr error;
        bool done = false;
        bool lead = false;
        std::condition_variable wake;
    };

    void run_batch(const std::vector<std::shared_ptr<Job>>& batch) {
        std::lock_guard lock(db_mutex_);
        auto fail_all = [&](std::exception_ptr e) {
            for (auto& j : batch) {
                if (!j->error) j->error = e;
            }
        };
        try {
            // IMMEDIATE takes the write lock at once, so a transaction never fails half-way on an upgrade.
            statement("BEGIN IMMEDIATE").bind().run();
            auto& version = statement("PRAGMA data_version").bind();
            version.step();
            int64_t data_version = version.i64(0);
            version.reset();
            if (data_version != data_version_) {
                ranks_forget();
                data_version_ = data_version;
            }
        } catch (...) {
            fail_all(std::current_exception());
            return;
        }
        for (auto& j : batch) {
            // A fresh one per request: what one request read says nothing after another's rollback.
            SqliteTransaction tx(*this);
            try {
                statement("SAVEPOINT request").bind().run();
                (*j->work)(tx);
                reset_statements();
                statement("RELEASE request").bind().run();
            } catch (...) {
                j->error = std::current_exception();
                reset_statements();
                ranks_forget();
                if (sqlite3_get_autocommit(db_)) {
                    // SQLite gave up the whole transaction (a full disk, say): the writes of the
                    // requests before this one are gone too.
                    fail_all(j->error);
                    return;
                }
                sqlite3_exec(db_, "ROLLBACK TO request; RELEASE request", nullptr, nullptr, nullptr);
            }
        }
        try {
            statement("COMMIT").bind().run();
        } catch (...) {
            fail_all(std::current_exception());
            reset_statements();
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            ranks_forget();
        }
    }

    // The log starts again from its top only once a checkpoint has copied all of it, and under a
    // steady stream of commits a checkpoint beside them never catches up: the log grew by gigabytes a
    // minute. So past kRestartFrames the checkpointer copies what is left while it holds the batches
    // back (a few milliseconds: it has just copied the rest and synced the log), and the next batch's
    // first write starts the log again.
    static constexpr int kRestartFrames = 16384;
    static int on_wal_commit(void* self, sqlite3*, const char*, int frames) {
        static_cast<SqliteStorage*>(self)->wal_frames_ = frames;
        return SQLITE_OK;
    }

    void checkpoint_loop() {
        std::unique_lock lock(checkpoint_mutex_);
        auto next_restart = std::chrono::steady_clock::now();
        while (!stopping_) {
            checkpoint_wake_.wait_for(lock, std::chrono::milliseconds(10));
            if (stopping_) break;
            // PASSIVE never blocks the writer; busy (another connection's checkpoint) is no failure,
            // the next round tries again.
            sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (wal_frames_ < kRestartFrames || std::chrono::steady_clock::now() < next_restart) continue;
            std::lock_guard batches(db_mutex_);
            int log = 0, copied = 0;
            if (sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log,
                                          &copied) == SQLITE_OK &&
                log == copied) {
                wal_frames_ = 0;
            } else {
                // Another process reads or writes (the admin command): holding the batches back every
                // round until it is done would halve the server's rate for nothing.
                next_restart = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            }
        }
    }

    // A statement left on a row would keep its read open across the commit.
    void reset_statements() {
        for (auto& [sql, statement] : statements_) statement->reset();
    }

    void migrate() {
        exec(db_, "BEGIN IMMEDIATE");
        try {
            exec(db_, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            int64_t version = 0;
            {
                Statement q(db_, "SELECT version FROM schema_version");
                if (q.bind().step()) {
                    version = q.i64(0);
                } else {
                    exec(db_, "INSERT INTO schema_version (version) VALUES (0)");
                }
            }
            const auto steps = schema_migrations(Dialect::sqlite);
            if (version > int64_t(steps.size())) {
                throw StorageError("the database was made by a newer server (schema " +
                                   std::to_string(version) + ")");
            }
            for (size_t i = size_t(version); i < steps.size(); ++i) {
                for (auto sql : steps[i]) exec(db_, std::string(sql));
                exec(db_, "UPDATE schema_version SET version = " + std::to_string(i + 1));
            }
            exec(db_, "COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    sqlite3* db_ = nullptr;
    std::mutex db_mutex_;
    sqlite3* checkpoint_db_ = nullptr;
    std::thread checkpointer_;
    std::mutex checkpoint_mutex_;
    std::condition_variable checkpoint_wake_;
    bool stopping_ = false;
    std::mutex queue_mutex_;
    std::vector<std::shared_ptr<Job>> queue_;
    bool leader_active_ = false;
    std::map<int64_t, SeasonRanks> ranks_;
    struct TopLines {
        int64_t season;
        uint64_t limit;
        std::vector<ScoreRow> rows;
    };
    // Most leaderboard posts leave the first lines as they were, so their names and scores are not read
    // again each time. Dropped with the ranks.
    std::optional<TopLines> top_;
    static constexpr size_t kMaxCachedPlayers = 250'000;
    std::unordered_map<uint64_t, Player> players_;
    int64_t data_version_ = -1;
    // Frames in the log after the last commit, from SQLite's log hook.
    std::atomic<int> wal_frames_{0};
    std::map<std::string_view, std::unique_ptr<Statement>> statements_;
};

Statement& SqliteTransaction::st(std::string_view sql) {
    return s_.statement(sql);
}

std::optional<Player> SqliteTransaction::find_player(uint64_t id) {
    // The connection already holds the write lock of BEGIN IMMEDIATE, which covers the row.
    if (const Player* cached = s_.cached_player(id)) return *cached;
    auto& q = st(sql::kSelectPlayerColumns).bind(id);
    if (!q.step()) return std::nullopt;
    Player p;
    p.id = uint64_t(q.i64(0));
    p.banned = q.i64(1) != 0;
    p.season = q.i64(2);
    p.coins = uint64_t(q.i64(3));
    p.version = q.text(4);
    p.created_at = q.i64(5);
    p.last_seen = q.i64(6);
    p.gift_claimed = q.i64(7) != 0;
    p.gift_claimed_at = q.i64(8);
    p.gift_extras = q.i64(9);
    s_.cache_player(p);
    return p;
}

bool SqliteTransaction::insert_player(const Player& p) {
    auto& q = st(sql::kInsertPlayer)
                  .bind(p.id, p.banned, p.season, p.coins, p.version, p.created_at, p.last_seen,
                        p.gift_claimed, p.gift_claimed_at, p.gift_extras);
    q.run();
    if (q.changes() != 1) return false;
    s_.cache_player(p);
    return true;
}

void SqliteTransaction::update_player(const Player& p) {
    auto& q = st(sql::kUpdatePlayer)
                  .bind(p.id, p.banned, p.season, p.coins, p.version, p.last_seen, p.gift_claimed,
                        p.gift_claimed_at, p.gift_extras);
    q.run();
    if (q.changes() != 1) return;
    // The row as stored: created_at is not written here.
    Player stored = p;
    if (const Player* cached = s_.cached_player(p.id)) stored.created_at = cached->created_at;
    s_.cache_player(stored);
}

std::optional<ScoreRow> SqliteTransaction::find_score(int64_t season, uint64_t player_id) {
    static constexpr std::string_view kFindScoreAndHidden =
        "SELECT player_id, name, score, skin, reached_at, hidden FROM season_scores WHERE season = $1 AND "
        "player_id = $2";
    found_.reset();
    // A visible line is in the season's ranks; a hidden or missing one is looked for in the table.
    const auto& lines = s_.ranks(season).by_player;
    if (auto it = lines.find(player_id); it != lines.end()) {
        const auto& l = it->second;
        ScoreRow row{player_id, l.name, l.key.score, l.skin, l.key.reached_at};
        found_ = Found{season, row, false};
        return row;
    }
    auto& q = st(kFindScoreAndHidden).bind(season, player_id);
    if (!q.step()) return std::nullopt;
    ScoreRow row{uint64_t(q.i64(0)), q.text(1), uint64_t(q.i64(2)), uint64_t(q.i64(3)), q.i64(4)};
    found_ = Found{season, row, q.i64(5) != 0};
    return row;
}

void SqliteTransaction::put_score(int64_t season, const ScoreRow& r, bool hidden) {
    const bool unchanged = found_ && found_->season == season && found_->row.player_id == r.player_id &&
                           found_->hidden == hidden && found_->row.name == r.name &&
                           found_->row.score == r.score && found_->row.skin == r.skin &&
                           found_->row.reached_at == r.reached_at;
    found_.reset();
    if (unchanged) return;
    st(sql::kPutScore).bind(season, r.player_id, r.name, r.score, r.skin, r.reached_at, hidden).run();
    s_.ranks_put(season, r, hidden);
    s_.top_put(season, {r.score, r.reached_at, r.player_id}, hidden);
}

uint64_t SqliteTransaction::count_ahead(int64_t season, const ScoreRow& r) {
    return s_.ranks(season).tree.order_of_key({r.score, r.reached_at, r.player_id});
}

std::vector<ScoreRow> SqliteTransaction::top(int64_t season, uint64_t limit) {
    if (auto* cached = s_.cached_top(season, limit)) {
        return std::vector<ScoreRow>(cached->begin(),
                                     cached->begin() + long(std::min<uint64_t>(limit, cached->size())));
    }
    std::vector<ScoreRow> rows;
    const SeasonRanks& r = s_.ranks(season);
    for (auto it = r.tree.begin(); it != r.tree.end() && rows.size() < limit; ++it) {
        const auto& line = r.by_player.at(it->player_id);
        rows.push_back({it->player_id, line.name, it->score, line.skin, it->reached_at});
    }
    s_.cache_top(season, limit, rows);
    return rows;
}

void SqliteTransaction::set_scores_hidden(uint64_t player_id, bool hidden) {
    st(sql::kSetHidden).bind(player_id, hidden).run();
    found_.reset();
    s_.ranks_forget();
}

void SqliteTransaction::add_event_record(int64_t at, std::string_view category, uint64_t code,
                                         uint64_t coins) {
    st(sql::kAddEvent).bind(at, category, code, coins).run();
}

void SqliteTransaction::add_level_result(int64_t at, uint64_t level, uint64_t result) {
    st(sql::kAddLevel).bind(at, level, result).run();
}

}  // namespace

std::unique_ptr<Storage> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteStorage>(path);
}

}  // namespace server
