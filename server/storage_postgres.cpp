// The PostgreSQL engine: a pool of connections, each with the statements prepared once. Several
// server processes may share the database; a row lock on the player (SELECT ... FOR UPDATE) keeps two
// requests for one player from interleaving, whichever process serves them.
//
// Positions come from an order-statistic tree of the season that each process keeps in memory. Every
// change of a line is appended to line_changes in the same transaction, with the line's new version,
// and a process brings its tree up to date by reading the changes committed since its last read, by
// snapshot: a change is new when the snapshot of the last read did not see its transaction and the
// snapshot of this read does. So the tree is always exactly the season as some committed moment left
// it; a line's version keeps an older change from undoing a newer one. Reads go through a few reader
// threads with connections of their own, never inside a request's transaction; reads of one season
// overlap, and one read serves every request that asked before it began. A leaderboard post asks as
// it comes in, so that the read runs beside its own round trip, and lays its own line over the tree.
// Changes older than a minute are deleted; a process whose last read is older than a deleted change
// reads the whole season again.
//
// Known players' leaderboard posts that come in together share one statement and one durable commit
// (group commit, batches.h): the commit, not the statement, is what a post waits for.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pqxx/pqxx>
#include <shared_mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "batches.h"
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
// A line written with its next version, and the change appended ($1 to $7 as for put_score).
constexpr std::string_view kPutLine =
    "line AS (INSERT INTO season_scores AS s (season, player_id, name, score, skin, reached_at, hidden, "
    "version) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, 1) ON CONFLICT (season, player_id) DO UPDATE SET name = "
    "excluded.name, "
    "score = excluded.score, skin = excluded.skin, reached_at = excluded.reached_at, hidden = "
    "excluded.hidden, "
    "version = s.version + 1 RETURNING s.season, s.player_id, s.name, s.score, s.skin, s.reached_at, "
    "s.hidden, "
    "s.version) INSERT INTO line_changes (season, player_id, name, score, skin, reached_at, hidden, version) "
    "SELECT * FROM line";
const std::string kPutScore = "WITH " + std::string(kPutLine);
// A player's update that waited for the line written next ($8 to $16, as for update_player).
const std::string kPutScoreAndPlayer =
    "WITH player AS (UPDATE players SET banned = $9, season = $10, coins = $11, version = $12, last_seen = "
    "$13, gift_claimed = $14, gift_claimed_at = $15, gift_extras = $16 WHERE id = $8), " +
    std::string(kPutLine);
// Hides or shows every line of a player, with the changes appended; the lines changed come back.
constexpr std::string_view kSetHidden =
    "WITH line AS (UPDATE season_scores SET hidden = $2, version = version + 1 WHERE player_id = $1 AND "
    "hidden "
    "<> $2 RETURNING season, player_id, name, score, skin, reached_at, hidden, version), added AS (INSERT "
    "INTO "
    "line_changes (season, player_id, name, score, skin, reached_at, hidden, version) SELECT * FROM line) "
    "SELECT season, player_id, name, score, skin, reached_at FROM line";
// Outside BEGIN and COMMIT, so the call is its own durable transaction in one round trip.
const std::string kPostScore =
    "SELECT r_player, r_name, r_score, r_skin, r_ord FROM post_score($1, $2, $3, $4, $5, $6, $7, $8) ORDER "
    "BY "
    "r_ord";
// The player's old season comes from the locked row, read before the update changes it.
constexpr std::string_view kLoginKnown =
    "UPDATE players p SET coins = $2, version = $3, last_seen = $4, season = GREATEST(p.season, $5) FROM "
    "(SELECT id, season FROM players WHERE id = $1 AND banned = 0 FOR UPDATE) AS old WHERE p.id = old.id "
    "RETURNING old.season";
// Known players' leaderboard posts, as the post_score function makes each, in one statement and one
// commit for all: the players locked in the order of their ids (so two batches never wait for each
// other in a ring), each one's season and last post moved on, its line written with the season's total
// (0 when the season has turned since its last post) and a change appended. A total that has not
// changed keeps the moment it was first reached. The posts come as arrays of id, total, name, skin,
// moment and season, one player at most once. Gives each known player's ban and season before the
// post and its line's moment; no row for an unknown player, and no line for a banned one.
constexpr std::string_view kPostKnown =
    "WITH input AS (SELECT * FROM unnest($1::bigint[], $2::bigint[], $3::text[], $4::bigint[], "
    "$5::bigint[], $6::bigint[]) AS i(id, score, name, skin, now, season)), "
    "old AS (SELECT p.id, p.banned, p.season FROM players p WHERE p.id = ANY($1::bigint[]) ORDER BY p.id "
    "FOR UPDATE), "
    "seen AS (UPDATE players p SET season = GREATEST(p.season, i.season), last_seen = i.now "
    "FROM old JOIN input i ON i.id = old.id WHERE p.id = old.id AND old.banned = 0 "
    "AND (p.season < i.season OR p.last_seen <> i.now) RETURNING p.id), "
    "line AS (INSERT INTO season_scores AS s "
    "(season, player_id, name, score, skin, reached_at, hidden, version) "
    "SELECT i.season, old.id, i.name, CASE WHEN old.season < i.season THEN 0 ELSE i.score END, "
    "i.skin, i.now, 0, 1 FROM old JOIN input i ON i.id = old.id WHERE old.banned = 0 "
    "ON CONFLICT (season, player_id) DO UPDATE SET name = excluded.name, score = excluded.score, "
    "skin = excluded.skin, "
    "reached_at = CASE WHEN s.score = excluded.score THEN s.reached_at ELSE excluded.reached_at END, "
    "hidden = excluded.hidden, version = s.version + 1 "
    "RETURNING s.season, s.player_id, s.name, s.score, s.skin, s.reached_at, s.hidden, s.version), "
    "change AS (INSERT INTO line_changes (season, player_id, name, score, skin, reached_at, hidden, version) "
    "SELECT * FROM line) "
    "SELECT old.id, old.banned, old.season, line.reached_at FROM old LEFT JOIN line ON line.player_id = "
    "old.id";
const Prepared kPrepared[] = {
    {"login_known", kLoginKnown},
    {"post_known", kPostKnown},
    {"read_player", sql::kSelectPlayerColumns},
    {"post_score", kPostScore},
    {"find_player", kSelectPlayerForUpdate},
    {"insert_player", sql::kInsertPlayer},
    {"update_player", sql::kUpdatePlayer},
    {"find_score", sql::kFindScoreForUpdate},
    {"put_score", kPutScore},
    {"put_score_and_player", kPutScoreAndPlayer},
    {"set_hidden", kSetHidden},
    {"add_event", sql::kAddEvent},
    {"add_level", sql::kAddLevel},
    {"add_event_relaxed", sql::kAddEventRelaxed},
    {"add_level_relaxed", sql::kAddLevelRelaxed},
};

// The tree's own statements. The whole season as one snapshot saw it, hidden lines included (their
// versions matter); the first row carries the snapshot.
constexpr std::string_view kReadSeason =
    "SELECT pg_current_snapshot()::text, s.player_id, s.name, s.score, s.skin, s.reached_at, s.hidden, "
    "s.version FROM (SELECT 1) AS one LEFT JOIN season_scores s ON s.season = $1";
// The changes of the season ($1) that the last snapshot did not see and this one does, with this
// snapshot and the prune mark on every row. The last snapshot saw none from its xmax ($2) on, nor those
// of the transactions it found running ($3).
// The two index ranges are two branches so that one plan serves every value (as one OR, the plan read
// the whole table), and the first is bounded above so that the plan expects it to be short.
constexpr std::string_view kReadChanges =
    "WITH now AS (SELECT pg_current_snapshot() AS snap, (SELECT below FROM line_changes_pruned) AS pruned), "
    "fresh AS (SELECT * FROM line_changes WHERE xid >= $2::xid8 AND xid <= '9223372036854775807'::xid8 UNION "
    "ALL SELECT * FROM line_changes WHERE xid = ANY($3::xid8[])) "
    "SELECT now.snap::text, now.pruned, c.player_id, c.name, c.score, c.skin, c.reached_at, c.hidden, "
    "c.version FROM now LEFT JOIN fresh c ON c.season = $1 AND pg_visible_in_snapshot(c.xid, now.snap)";
// Deletes the changes below $1 and raises the prune mark to the highest deleted.
constexpr std::string_view kPruneChanges =
    "WITH gone AS (DELETE FROM line_changes WHERE xid < $1::xid8 RETURNING xid::text::bigint AS xid) UPDATE "
    "line_changes_pruned SET below = GREATEST(below, (SELECT max(xid) FROM gone)) WHERE EXISTS (SELECT 1 "
    "FROM "
    "gone)";

// Values go to libpq as text; the server keeps every number below 2^53, so int64 holds them all.
int64_t n(uint64_t v) {
    return int64_t(v);
}
int64_t n(bool v) {
    return v ? 1 : 0;
}

// An array of the values in PostgreSQL's text form, each one quoted.
std::string array_of(const std::vector<std::string>& values) {
    std::string out(1, '{');
    for (const auto& v : values) {
        if (out.size() > 1) out.push_back(',');
        out.push_back('"');
        for (char c : v) {
            if (c == '"' || c == '\\') out.push_back('\\');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out.push_back('}');
    return out;
}

// A player from the columns of kSelectPlayerColumns.
Player player_of(const pqxx::row& row) {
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

struct RanksAbove {
    bool operator()(const RankKey& a, const RankKey& b) const { return ranks_above(a, b); }
};
using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, RanksAbove, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

// A snapshot split up, from pg_current_snapshot()'s text form, "xmin:xmax:xip,...": every
// transaction below xmin had ended, none from xmax on had begun, and those of xip were running.
struct SnapshotFields {
    std::string xmin, xmax, xip;  // xip as an array, "{a,b}"
};
SnapshotFields snapshot_fields(const std::string& snapshot) {
    const size_t first = snapshot.find(':');
    const size_t second = snapshot.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        throw StorageError("PostgreSQL gave a snapshot in an unknown form");
    std::string xip(1, '{');
    xip.append(snapshot, second + 1).push_back('}');
    return {snapshot.substr(0, first), snapshot.substr(first + 1, second - first - 1), std::move(xip)};
}

// The season's lines as some committed moment left them, kept up to date from line_changes.
class SeasonTree {
  public:
    struct Line {
        RankKey key;
        std::string name;
        uint64_t skin = 0;
        bool visible = false;
        int64_t version = 0;
    };
    // What a request reads of the tree, while it holds the tree shared.
    class View {
      public:
        explicit View(const SeasonTree& t) : t_(t) {}
        uint64_t count_ahead(const RankKey& k) const { return t_.tree_.order_of_key(k); }
        const Line* line(uint64_t player_id) const {
            auto it = t_.lines_.find(player_id);
            return it == t_.lines_.end() ? nullptr : &it->second;
        }
        // The first `limit` visible lines, leaving out the players in `skip`.
        std::vector<ScoreRow> top(uint64_t limit, const std::vector<uint64_t>& skip = {}) const {
            std::vector<ScoreRow> rows;
            for (auto it = t_.tree_.begin(); it != t_.tree_.end() && rows.size() < limit; ++it) {
                if (std::find(skip.begin(), skip.end(), it->player_id) != skip.end()) continue;
                const Line& l = t_.lines_.at(it->player_id);
                rows.push_back({it->player_id, l.name, l.key.score, l.skin, l.key.reached_at});
            }
            return rows;
        }
        size_t size() const { return t_.tree_.size(); }
        // The first `limit` visible lines, kept until the tree changes: most posts of a busy season
        // ask for the same first lines between two reads.
        std::shared_ptr<const std::vector<ScoreRow>> shared_top(uint64_t limit) const {
            std::lock_guard cache(t_.top_mutex_);
            if (!t_.top_ || t_.top_limit_ < limit) {
                t_.top_ = std::make_shared<const std::vector<ScoreRow>>(top(limit));
                t_.top_limit_ = limit;
            }
            return t_.top_;
        }

      private:
        const SeasonTree& t_;
    };

    explicit SeasonTree(std::string url) : url_(std::move(url)) {
        pruner_ = std::thread([this] { prune_loop(); });
        for (auto& r : readers_) r.thread = std::thread([this, &r] { read_loop(r); });
    }
    ~SeasonTree() {
        {
            std::lock_guard lock(read_mutex_);
            stopping_ = true;
        }
        prune_wake_.notify_all();
        read_wanted_.notify_all();
        for (auto& r : readers_) r.thread.join();
        pruner_.join();
    }
    SeasonTree(const SeasonTree&) = delete;
    SeasonTree& operator=(const SeasonTree&) = delete;

  private:
    // A request waiting for a read that began after it asked; it sleeps until a reader has run its
    // `use` on the tree, when it has one, and woken it.
    struct Waiter {
        std::chrono::steady_clock::time_point asked;
        int64_t season = 0;
        const void* use = nullptr;
        void (*run)(const void*, const View&) = nullptr;
        std::exception_ptr failed;
        // The reader sets `done` and wakes the request holding `mutex`, so it never touches a waiter
        // that has gone.
        std::mutex mutex;
        std::condition_variable woken;
        bool done = false;
    };

  public:
    // Runs `use` on the tree once it holds every commit that ended before this call, on a reader's
    // thread while this one waits. Throws StorageError when the database cannot be read.
    template <typename Use>
    void with_current(int64_t season, const Use& use) {
        Waiter me;
        me.use = &use;
        me.run = [](const void* use, const View& v) { (*static_cast<const Use*>(use))(v); };
        ask(me, season);
        wait(me);
    }

    // A read asked for now and waited for later, so that the caller's own round trip and the read
    // overlap. Once waited for, the tree holds every commit that ended before the read was asked for.
    class Pending {
      public:
        Pending(SeasonTree& t, int64_t season) : t_(t), season_(season) { t_.ask(me_, season); }
        // Withdraws the request, or waits for the reader that has taken it on.
        ~Pending() {
            if (!waited_) t_.withdraw(me_);
        }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;

        // Runs `use` on the tree, which holds every commit that ended before this was made. Throws
        // StorageError when the database cannot be read.
        template <typename Use>
        void view(const Use& use) {
            waited_ = true;
            t_.wait(me_);
            {
                std::shared_lock view(t_.tree_mutex_);
                if (t_.tree_season_ == season_) return use(View(t_));
            }
            // A read for another season came in between: the rare post at a season's turn.
            t_.with_current(season_, use);
        }

      private:
        SeasonTree& t_;
        const int64_t season_;
        Waiter me_;
        bool waited_ = false;
    };

  private:
    // A thread and a connection of the tree's own. Reads of one season run side by side, each on its
    // own reader, so that a request never waits for the end of a read that began too early for it and
    // then for a whole one more; each reader then serves, in one go under the tree's lock, every
    // request that asked before its read began.
    struct Reader {
        std::thread thread;
        std::unique_ptr<pqxx::connection> conn;
    };

    // Under read_mutex_.
    bool covered_by_a_read_under_way(const Waiter& w) const {
        return reading_ > 0 && reading_season_ == w.season && newest_start_ > w.asked;
    }

    void ask(Waiter& me, int64_t season) {
        std::lock_guard lock(read_mutex_);
        me.season = season;
        me.asked = std::chrono::steady_clock::now();
        waiting_.push_back(&me);
        if (!covered_by_a_read_under_way(me)) read_wanted_.notify_one();
    }
    static void sleep_until_done(Waiter& me) {
        std::unique_lock lock(me.mutex);
        me.woken.wait(lock, [&] { return me.done; });
    }
    void wait(Waiter& me) {
        sleep_until_done(me);
        if (me.failed) std::rethrow_exception(me.failed);
    }
    // A waiter that a reader has taken on is waited for, as the reader will still wake it.
    void withdraw(Waiter& me) {
        {
            std::lock_guard lock(read_mutex_);
            auto it = std::find(waiting_.begin(), waiting_.end(), &me);
            if (it != waiting_.end()) {
                waiting_.erase(it);
                return;
            }
        }
        sleep_until_done(me);
    }

    void read_loop(Reader& reader) {
        std::unique_lock lock(read_mutex_);
        while (!stopping_) {
            // The first request that no read under way covers says what to read. A read of another
            // season waits for the reads under way to end, as it starts the tree again.
            const Waiter* first = nullptr;
            for (const Waiter* w : waiting_) {
                if (!covered_by_a_read_under_way(*w)) {
                    first = w;
                    break;
                }
            }
            if (!first || (reading_ > 0 && reading_season_ != first->season)) {
                read_wanted_.wait(lock);
                continue;
            }
            const int64_t season = first->season;
            const auto started = std::chrono::steady_clock::now();
            if (reading_ == 0) reading_season_ = season;
            ++reading_;
            newest_start_ = std::max(newest_start_, started);
            lock.unlock();
            std::exception_ptr failed;
            try {
                bring_up_to_date(reader, season);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            // Every request of this season that asked before the read began is served by it.
            std::vector<Waiter*> served;
            std::erase_if(waiting_, [&](Waiter* w) {
                if (w->season != season || w->asked >= started) return false;
                served.push_back(w);
                return true;
            });
            lock.unlock();
            if (!failed) {
                std::shared_lock view(tree_mutex_);
                const View v(*this);
                for (Waiter* w : served) {
                    if (!w->run) continue;
                    try {
                        w->run(w->use, v);
                    } catch (...) {
                        w->failed = std::current_exception();
                    }
                }
            }
            for (Waiter* w : served) {
                std::lock_guard wake(w->mutex);
                if (failed) w->failed = failed;
                w->done = true;
                w->woken.notify_one();
            }
            lock.lock();
            --reading_;
            // A request that came during this read may want another one, of this season or the next.
            if (!waiting_.empty()) read_wanted_.notify_one();
        }
    }

    // Runs on a reader's thread, beside other readers' reads of the same season only.
    void bring_up_to_date(Reader& reader, int64_t season) {
        try {
            if (!reader.conn || !reader.conn->is_open()) {
                reader.conn = std::make_unique<pqxx::connection>(url_);
                reader.conn->prepare("read_season", std::string(kReadSeason));
                reader.conn->prepare("read_changes", std::string(kReadChanges));
            }
            std::string since;
            {
                std::shared_lock look(tree_mutex_);
                if (tree_season_ == season) since = snapshot_.text;
            }
            pqxx::nontransaction w(*reader.conn);
            if (since.empty() || !read_changes(w, season, since)) read_season(w, season);
        } catch (const pqxx::failure& e) {
            // The tree is as the last read that went through left it; the next read starts from there.
            reader.conn.reset();
            throw StorageError(std::string("PostgreSQL: ") + e.what());
        }
    }

    // A line as a read gives it, made ready outside the tree's lock.
    struct Change {
        uint64_t player_id = 0;
        std::string name;
        uint64_t score = 0;
        uint64_t skin = 0;
        int64_t reached_at = 0;
        bool visible = false;
        int64_t version = 0;
    };
    // The snapshot a read saw, with the numbers the tree compares.
    struct Seen {
        std::string text;
        uint64_t xmin = 0, xmax = 0;
    };

    // Every line of the season. Lines are never deleted, so the tree of this season keeps what it holds
    // and takes what is newer: a read that runs beside this one may already have applied newer changes.
    void read_season(pqxx::transaction_base& w, int64_t season) {
        auto r = w.exec_prepared("read_season", season);
        const auto changes = changes_of(r, 1);
        Seen snapshot = seen_of(r[0][0].as<std::string>());
        std::lock_guard write(tree_mutex_);
        if (tree_season_ != season) {
            tree_.clear();
            lines_.clear();
            top_.reset();
            snapshot_ = {};
            tree_season_ = season;
        }
        apply(changes);
        seen(std::move(snapshot));
    }

    // The changes since the snapshot `since`, which the tree holds; false when changes this tree has
    // not seen may have been deleted.
    bool read_changes(pqxx::transaction_base& w, int64_t season, const std::string& since) {
        const SnapshotFields last = snapshot_fields(since);
        auto r = w.exec_prepared("read_changes", season, last.xmax, last.xip);
        if (r[0][1].as<uint64_t>() >= std::stoull(last.xmin)) return false;
        const auto changes = changes_of(r, 2);
        Seen snapshot = seen_of(r[0][0].as<std::string>());
        std::lock_guard write(tree_mutex_);
        if (tree_season_ != season) return false;
        apply(changes);
        seen(std::move(snapshot));
        return true;
    }

    // The lines of rows whose columns, from `first` on, are player_id, name, score, skin, reached_at,
    // hidden and version; a row without a line (the one that only carries the snapshot) is passed over.
    static std::vector<Change> changes_of(const pqxx::result& r, int first) {
        std::vector<Change> changes;
        changes.reserve(r.size());
        for (const auto& row : r) {
            if (row[first].is_null()) continue;
            changes.push_back({row[first].as<uint64_t>(), row[first + 1].as<std::string>(),
                               row[first + 2].as<uint64_t>(), row[first + 3].as<uint64_t>(),
                               row[first + 4].as<int64_t>(), row[first + 5].as<int64_t>() == 0,
                               row[first + 6].as<int64_t>()});
        }
        return changes;
    }
    static Seen seen_of(std::string text) {
        const SnapshotFields f = snapshot_fields(text);
        return {std::move(text), std::stoull(f.xmin), std::stoull(f.xmax)};
    }

    // Under tree_mutex_, held alone.
    void apply(const std::vector<Change>& changes) {
        for (const Change& c : changes) {
            auto [it, fresh] = lines_.try_emplace(c.player_id);
            Line& l = it->second;
            if (!fresh) {
                // Changes of one line come in any order within a read: the newest version wins.
                if (l.version >= c.version) continue;
                if (l.visible) tree_.erase(l.key);
            }
            l = Line{{c.score, c.reached_at, c.player_id}, c.name, c.skin, c.visible, c.version};
            if (c.visible) tree_.insert(l.key);
            top_.reset();
        }
    }

    // Keeps the snapshot as the next read's starting point when it is the latest the tree has applied,
    // and now and then its xmin for the pruner: every change below the xmin of a snapshot taken a
    // minute ago has been seen by every process that has read since. Called with tree_mutex_ held.
    void seen(Seen snapshot) {
        // Snapshots are nested: a later one saw every commit an earlier one did. Either is a sound
        // starting point, as the tree holds both; the later saves reading changes twice.
        if (snapshot_.text.empty() || snapshot.xmax >= snapshot_.xmax) snapshot_ = std::move(snapshot);
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(prune_mutex_);
        if (marks_.empty() || now - marks_.back().first > std::chrono::seconds(1))
            marks_.emplace_back(now, snapshot_.xmin);
    }

    void prune_loop() {
        std::unique_ptr<pqxx::connection> conn;
        std::unique_lock lock(read_mutex_);
        while (!stopping_) {
            prune_wake_.wait_for(lock, std::chrono::seconds(5));
            if (stopping_) break;
            uint64_t below = 0;
            {
                std::lock_guard marks(prune_mutex_);
                const auto cut = std::chrono::steady_clock::now() - kKeepChanges;
                while (!marks_.empty() && marks_.front().first < cut) {
                    below = marks_.front().second;
                    marks_.pop_front();
                }
            }
            if (below == 0) continue;
            lock.unlock();
            try {
                if (!conn || !conn->is_open()) conn = std::make_unique<pqxx::connection>(url_);
                pqxx::nontransaction w(*conn);
                w.exec_params(std::string(kPruneChanges), std::to_string(below));
            } catch (const pqxx::failure& e) {
                // Nothing is lost: the changes stay until the next round.
                conn.reset();
                std::fprintf(stderr, "runner-server: pruning line changes failed: %s\n", e.what());
            }
            lock.lock();
        }
    }

    static constexpr auto kKeepChanges = std::chrono::seconds(60);
    // Two readers: reads of one season that overlap read the same changes, and more of them did not
    // bring positions sooner, as a post's own commit takes longer than a read.
    static constexpr size_t kReaders = 2;
    const std::string url_;
    // The readers and the requests that wait for them.
    std::mutex read_mutex_;
    std::condition_variable read_wanted_;
    std::deque<Waiter*> waiting_;
    int reading_ = 0;  // reads under way, all of reading_season_
    int64_t reading_season_ = -1;
    std::chrono::steady_clock::time_point newest_start_{};  // of the reads under way or done
    Reader readers_[kReaders];
    // The tree itself: written by the readers, looked at by many; it holds every commit that the
    // snapshot saw.
    // Requests look at the tree side by side; only a reader applying changes holds it alone.
    std::shared_mutex tree_mutex_;
    int64_t tree_season_ = -1;
    Seen snapshot_;
    RankTree tree_;
    std::unordered_map<uint64_t, Line> lines_;
    mutable std::mutex top_mutex_;  // the first lines kept, made by whichever request asks first
    mutable std::shared_ptr<const std::vector<ScoreRow>> top_;
    mutable uint64_t top_limit_ = 0;
    // The pruner's.
    std::mutex prune_mutex_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, uint64_t>> marks_;
    std::condition_variable prune_wake_;
    bool stopping_ = false;
    std::thread pruner_;
};

class PgTransaction : public Transaction {
  public:
    // A relaxed transaction runs outside BEGIN and COMMIT, as one statement that is its own transaction,
    // which saves three of its four round trips; a second statement would not be atomic with it.
    PgTransaction(pqxx::transaction_base& w, bool relaxed, SeasonTree& tree)
        : w_(w), relaxed_(relaxed), tree_(tree) {}

    std::optional<Player> find_player(uint64_t id) override {
        auto r = exec("find_player", n(id));
        if (r.empty()) return std::nullopt;
        return player_of(r[0]);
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
        auto r = exec("find_score", season, n(player_id));
        if (r.empty()) return std::nullopt;
        return row_of(r[0]);
    }
    void put_score(int64_t season, const ScoreRow& r, bool hidden) override {
        if (player_) {
            const Player& p = *player_;
            exec("put_score_and_player", season, n(r.player_id), r.name, n(r.score), n(r.skin), r.reached_at,
                 n(hidden), n(p.id), n(p.banned), p.season, n(p.coins), p.version, p.last_seen,
                 n(p.gift_claimed), p.gift_claimed_at, p.gift_extras);
            player_.reset();
        } else {
            exec("put_score", season, n(r.player_id), r.name, n(r.score), n(r.skin), r.reached_at, n(hidden));
        }
        own_[{season, r.player_id}] = Own{!hidden, {r.score, r.reached_at, r.player_id}, r.name, r.skin};
    }
    uint64_t count_ahead(int64_t season, const ScoreRow& r) override {
        uint64_t ahead = 0;
        tree_.with_current(season, [&](const SeasonTree::View& v) { ahead = count_in(v, season, r); });
        return ahead;
    }
    RankAndTop rank_and_top(int64_t season, const ScoreRow& r, uint64_t limit) override {
        RankAndTop out;
        tree_.with_current(season, [&](const SeasonTree::View& v) {
            out.ahead = count_in(v, season, r);
            out.rows = top_in(v, season, limit);
        });
        return out;
    }
    std::vector<ScoreRow> top(int64_t season, uint64_t limit) override {
        std::vector<ScoreRow> rows;
        tree_.with_current(season, [&](const SeasonTree::View& v) { rows = top_in(v, season, limit); });
        return rows;
    }
    void set_scores_hidden(uint64_t player_id, bool hidden) override {
        for (const auto& row : exec("set_hidden", n(player_id), n(hidden))) {
            ScoreRow line{row[1].as<uint64_t>(), row[2].as<std::string>(), row[3].as<uint64_t>(),
                          row[4].as<uint64_t>(), row[5].as<int64_t>()};
            own_[{row[0].as<int64_t>(), player_id}] =
                Own{!hidden, {line.score, line.reached_at, player_id}, line.name, line.skin};
        }
    }
    void add_event_record(int64_t at, std::string_view category, uint64_t code, uint64_t coins) override {
        exec(relaxed_ ? "add_event_relaxed" : "add_event", at, std::string(category), n(code), n(coins));
    }
    void add_level_result(int64_t at, uint64_t level, uint64_t result) override {
        exec(relaxed_ ? "add_level_relaxed" : "add_level", at, n(level), n(result));
    }

    // Writes what waits for a later statement; called just before the commit.
    void write_waiting() { write_player(); }

  private:
    // A line this transaction wrote: the tree holds only committed ones, so these are laid over it.
    struct Own {
        bool visible = false;
        RankKey key;
        std::string name;
        uint64_t skin = 0;
    };

    uint64_t count_in(const SeasonTree::View& v, int64_t season, const ScoreRow& r) const {
        const RankKey key{r.score, r.reached_at, r.player_id};
        int64_t ahead = int64_t(v.count_ahead(key));
        for (const auto& [where, own] : own_) {
            if (where.first != season) continue;
            if (const auto* committed = v.line(where.second);
                committed && committed->visible && ranks_above(committed->key, key))
                --ahead;
            if (own.visible && ranks_above(own.key, key)) ++ahead;
        }
        return uint64_t(ahead);
    }
    std::vector<ScoreRow> top_in(const SeasonTree::View& v, int64_t season, uint64_t limit) const {
        std::vector<uint64_t> mine;
        for (const auto& [where, own] : own_) {
            if (where.first == season) mine.push_back(where.second);
        }
        auto rows = v.top(limit, mine);
        for (const auto& [where, own] : own_) {
            if (where.first == season && own.visible)
                rows.push_back({where.second, own.name, own.key.score, own.skin, own.key.reached_at});
        }
        std::sort(rows.begin(), rows.end(), [](const ScoreRow& a, const ScoreRow& b) {
            return ranks_above({a.score, a.reached_at, a.player_id}, {b.score, b.reached_at, b.player_id});
        });
        if (rows.size() > limit) rows.resize(limit);
        return rows;
    }

    void write_player() {
        if (!player_) return;
        Player p = *player_;
        player_.reset();
        exec("update_player", n(p.id), n(p.banned), p.season, n(p.coins), p.version, p.last_seen,
             n(p.gift_claimed), p.gift_claimed_at, p.gift_extras);
    }

    template <typename... Args>
    pqxx::result exec(std::string_view name, const Args&... args) {
        if (relaxed_ && statements_++ > 0) throw StorageError("a relaxed transaction is one statement");
        // A waiting player update goes first unless the statement reads nothing it changes.
        if (player_ && name != "find_score" && name != "put_score_and_player") write_player();
        return w_.exec_prepared(std::string(name), args...);
    }

    static ScoreRow row_of(const pqxx::row& row) {
        return {row[0].as<uint64_t>(), row[1].as<std::string>(), row[2].as<uint64_t>(), row[3].as<uint64_t>(),
                row[4].as<int64_t>()};
    }
    pqxx::transaction_base& w_;
    bool relaxed_;
    SeasonTree& tree_;
    int statements_ = 0;
    std::optional<Player> player_;
    std::map<std::pair<int64_t, uint64_t>, Own> own_;
};

class PostgresStorage : public Storage {
  public:
    PostgresStorage(const std::string& url, size_t connections)
        : url_(url), slots_(connections ? connections : 1), tree_(url) {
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
                PgTransaction tx(w, true, tree_);
                work(tx);
            } else {
                pqxx::work w(c);
                PgTransaction tx(w, false, tree_);
                work(tx);
                tx.write_waiting();
                w.commit();
            }
        });
    }

    std::optional<ScorePostResult> post_score(const ScorePost& post,
                                              const std::function<uint64_t()>& new_id) override {
        // Known players' posts go in batches, one statement each; the function serves new players, and
        // ids the database does not know.
        if (post.player_id != 0) {
            SeasonTree::Pending read(tree_, post.season);
            KnownPost me;
            me.post = &post;
            batches_.submit(me);
            if (me.failed) std::rethrow_exception(me.failed);
            if (me.found) {
                ScorePostResult out;
                out.player_id = post.player_id;
                out.banned = me.banned;
                if (out.banned) return out;
                out.reset = me.season_before < post.season;
                if (!me.reached_at) throw StorageError("post_known wrote no line");
                rank(read, post, out, *me.reached_at);
                return out;
            }
        }
        constexpr int64_t kIdTaken = 4;
        for (int attempt = 0; attempt < 32; ++attempt) {
            uint64_t candidate = post.player_id != 0 ? 0 : new_id();
            SeasonTree::Pending read(tree_, post.season);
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
            // The player is new here, so its line is new too and was reached now.
            rank(read, post, out, post.now);
            return out;
        }
        throw StorageError("no free player id found");
    }

    std::optional<int64_t> login_known(uint64_t id, uint64_t coins, const std::string& version, int64_t now,
                                       int64_t season) override {
        std::optional<int64_t> before;
        with_connection([&](pqxx::connection& c) {
            pqxx::nontransaction w(c);
            auto r = w.exec_prepared("login_known", n(id), n(coins), version, now, season);
            if (!r.empty()) before = r[0][0].as<int64_t>();
        });
        return before;
    }

    std::optional<Player> read_player(uint64_t id) override {
        std::optional<Player> found;
        with_connection([&](pqxx::connection& c) {
            pqxx::nontransaction w(c);
            auto r = w.exec_prepared("read_player", n(id));
            if (!r.empty()) found = player_of(r[0]);
        });
        return found;
    }

  private:
    // A known player's leaderboard post on its way through a batch, and what became of it.
    struct KnownPost {
        const ScorePost* post = nullptr;
        bool found = false;  // the player is known
        bool banned = false;
        int64_t season_before = 0;
        std::optional<int64_t> reached_at;  // of the line written
        std::exception_ptr failed;          // this post's own failure
    };

    // Runs the posts in one statement. When the statement fails on the database's side (not the
    // connection), each post runs again alone, so that one post cannot fail the others.
    void run_batch(const std::vector<KnownPost*>& batch) {
        with_connection([&](pqxx::connection& c) {
            pqxx::nontransaction w(c);
            try {
                post_in_one(w, batch);
            } catch (const pqxx::sql_error&) {
                if (batch.size() == 1) throw;
                for (KnownPost* p : batch) {
                    try {
                        post_in_one(w, {p});
                    } catch (const pqxx::sql_error& e) {
                        p->failed =
                            std::make_exception_ptr(StorageError(std::string("PostgreSQL: ") + e.what()));
                    }
                }
            }
        });
    }

    static void post_in_one(pqxx::transaction_base& w, const std::vector<KnownPost*>& batch) {
        std::vector<std::string> ids, scores, names, skins, nows, seasons;
        for (const KnownPost* p : batch) {
            ids.push_back(std::to_string(p->post->player_id));
            scores.push_back(std::to_string(p->post->score));
            names.push_back(p->post->name);
            skins.push_back(std::to_string(p->post->skin));
            nows.push_back(std::to_string(p->post->now));
            seasons.push_back(std::to_string(p->post->season));
        }
        const auto r = w.exec_prepared("post_known", array_of(ids), array_of(scores), array_of(names),
                                       array_of(skins), array_of(nows), array_of(seasons));
        for (const auto& row : r) {
            const uint64_t id = row[0].as<uint64_t>();
            for (KnownPost* p : batch) {
                if (p->post->player_id != id) continue;
                p->found = true;
                p->banned = row[1].as<int64_t>() != 0;
                p->season_before = row[2].as<int64_t>();
                if (!row[3].is_null()) p->reached_at = row[3].as<int64_t>();
            }
        }
    }

    // The position and first lines of a committed post, from a read asked for when the post came in:
    // it saw every post that had ended by then, and the post's own line is laid over it, so they are
    // those of a moment between the request's arrival and its reply. The read runs beside the post.
    static void rank(SeasonTree::Pending& read, const ScorePost& post, ScorePostResult& out,
                     int64_t reached_at) {
        const ScoreRow own{out.player_id, post.name, out.reset ? 0 : post.score, post.skin, reached_at};
        const RankKey key{own.score, own.reached_at, own.player_id};
        std::shared_ptr<const std::vector<ScoreRow>> top;
        read.view([&](const SeasonTree::View& v) {
            out.ahead = v.count_ahead(key);
            // The tree may hold the line as it was before the post, or already as the post left it.
            if (const auto* before = v.line(own.player_id);
                before && before->visible && ranks_above(before->key, key))
                --out.ahead;
            top = v.shared_top(post.limit + 1);
        });
        // The rows are copied out of the tree's lock: the first lines without the post's old line, and
        // its new one in its place.
        for (const ScoreRow& row : *top) {
            if (out.rows.size() >= post.limit) break;
            if (out.rows.size() == out.ahead) out.rows.push_back(own);
            if (row.player_id != own.player_id) out.rows.push_back(row);
        }
        if (out.rows.size() == out.ahead) out.rows.push_back(own);
        if (out.rows.size() > post.limit) out.rows.resize(post.limit);
    }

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
    SeasonTree tree_;
    // Known players' posts, at most four batches under way: more make smaller batches and more
    // commits, fewer leave posts waiting.
    Batches<KnownPost> batches_{4, 64, [](const KnownPost& p) { return p.post->player_id; },
                                [this](const std::vector<KnownPost*>& batch) { run_batch(batch); }};
};

}  // namespace

std::unique_ptr<Storage> open_postgres(const std::string& url, size_t connections) {
    return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace server
