// The SQLite engine: one connection in write-ahead-log mode behind a mutex. SQLite lets one writer in
// at a time anyway, and almost every request writes, so a single connection with cached statements
// is both the simplest and the fastest form.
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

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
        if (sqlite3_prepare_v3(db, text.c_str(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK) {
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
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, col))) : "";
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
};

class SqliteStorage : public Storage {
public:
    explicit SqliteStorage(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open SQLite database " + path + ": " + msg);
        }
        try {
            // The admin command may write while the server runs; it waits for the lock rather than fail.
            sqlite3_busy_timeout(db_, 5000);
            exec(db_, "PRAGMA journal_mode=WAL");
            // In WAL mode NORMAL never corrupts the database; a power cut may lose the last commits.
            exec(db_, "PRAGMA synchronous=NORMAL");
            migrate();
        } catch (...) {
            statements_.clear();
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteStorage() override {
        statements_.clear();
        sqlite3_close(db_);
    }

    void transact(const std::function<void(Transaction&)>& work, Commit) override {
        std::lock_guard lock(mutex_);
        // IMMEDIATE takes the write lock at once, so a transaction never fails half-way on an upgrade.
        exec(db_, "BEGIN IMMEDIATE");
        try {
            SqliteTransaction tx(*this);
            work(tx);
            // A statement left on a row would keep its read open across the commit.
            for (auto& [sql, statement] : statements_) statement->reset();
            exec(db_, "COMMIT");
        } catch (...) {
            for (auto& [sql, statement] : statements_) statement->reset();
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    Statement& statement(std::string_view sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        }
        return *it->second;
    }

private:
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
            const auto& steps = schema_migrations();
            if (version > int64_t(steps.size())) {
                throw StorageError("the database was made by a newer server (schema " + std::to_string(version) + ")");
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
    std::mutex mutex_;
    std::map<std::string_view, std::unique_ptr<Statement>> statements_;
};

Statement& SqliteTransaction::st(std::string_view sql) { return s_.statement(sql); }

std::optional<Player> SqliteTransaction::find_player(uint64_t id) {
    // The connection already holds the write lock of BEGIN IMMEDIATE, which covers the row.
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
    return p;
}

bool SqliteTransaction::insert_player(const Player& p) {
    auto& q = st(sql::kInsertPlayer)
                  .bind(p.id, p.banned, p.season, p.coins, p.version, p.created_at, p.last_seen, p.gift_claimed,
                        p.gift_claimed_at, p.gift_extras);
    q.run();
    return q.changes() == 1;
}

void SqliteTransaction::update_player(const Player& p) {
    st(sql::kUpdatePlayer)
        .bind(p.id, p.banned, p.season, p.coins, p.version, p.last_seen, p.gift_claimed, p.gift_claimed_at,
              p.gift_extras)
        .run();
}

std::optional<ScoreRow> SqliteTransaction::find_score(int64_t season, uint64_t player_id) {
    auto& q = st(sql::kFindScore).bind(season, player_id);
    if (!q.step()) return std::nullopt;
    return ScoreRow{uint64_t(q.i64(0)), q.text(1), uint64_t(q.i64(2)), uint64_t(q.i64(3)), q.i64(4)};
}

void SqliteTransaction::put_score(int64_t season, const ScoreRow& r, bool hidden) {
    st(sql::kPutScore).bind(season, r.player_id, r.name, r.score, r.skin, r.reached_at, hidden).run();
}

uint64_t SqliteTransaction::count_ahead(int64_t season, const ScoreRow& r) {
    auto& higher = st(sql::kCountHigher).bind(season, r.score);
    higher.step();
    uint64_t n = uint64_t(higher.i64(0));
    auto& tied = st(sql::kCountTiedAhead).bind(season, r.score, r.reached_at, r.player_id);
    tied.step();
    return n + uint64_t(tied.i64(0));
}

std::vector<ScoreRow> SqliteTransaction::top(int64_t season, uint64_t limit) {
    std::vector<ScoreRow> rows;
    auto& q = st(sql::kTop).bind(season, limit);
    while (q.step()) rows.push_back({uint64_t(q.i64(0)), q.text(1), uint64_t(q.i64(2)), uint64_t(q.i64(3)), q.i64(4)});
    return rows;
}

void SqliteTransaction::set_scores_hidden(uint64_t player_id, bool hidden) {
    st(sql::kSetHidden).bind(player_id, hidden).run();
}

void SqliteTransaction::add_event_record(int64_t at, std::string_view category, uint64_t code, uint64_t coins) {
    st(sql::kAddEvent).bind(at, category, code, coins).run();
}

void SqliteTransaction::add_level_result(int64_t at, uint64_t level, uint64_t result) {
    st(sql::kAddLevel).bind(at, level, result).run();
}

}  // namespace

std::unique_ptr<Storage> open_sqlite(const std::string& path) { return std::make_unique<SqliteStorage>(path); }

}  // namespace server
