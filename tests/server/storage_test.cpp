// The storage engines under concurrent transactions: a transaction that fails leaves nothing behind
// and takes no other request's writes with it, even when SQLite runs them in one batch.
#include "storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>
#include <thread>

#include "schema.h"
#include "server_fixture.h"

namespace server_test {
namespace {

class Storage : public ::testing::TestWithParam<Engine> {};

TEST_P(Storage, AFailedTransactionIsUndoneAloneAmongConcurrentOnes) {
    TestDatabase db(GetParam());
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    auto storage = server::open_storage(db.url(), 4);
    const int kThreads = 16, kEach = 25;
    std::atomic<int> committed{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                bool fail = (t + i) % 3 == 0;
                try {
                    storage->transact([&](server::Transaction& tx) {
                        tx.add_level_result(1, uint64_t(t), uint64_t(i % 2));
                        server::Player p;
                        p.id = uint64_t(t * 1000 + i + 1);
                        tx.insert_player(p);
                        if (fail) throw std::runtime_error("refused half-way");
                    });
                    ++committed;
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "refused half-way");
                    EXPECT_TRUE(fail);
                    ++refused;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_GT(refused.load(), 0);
    EXPECT_EQ(committed + refused, kThreads * kEach);
    EXPECT_EQ(db.count("level_results"), committed.load());
    EXPECT_EQ(db.count("players"), committed.load());
}

// What a transaction reads is what was committed: not a player or a line that a rolled-back
// transaction wrote, even right after it in the same batch.
TEST_P(Storage, ReadsSeeOnlyCommittedPlayersAndLines) {
    TestDatabase db(GetParam());
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    auto storage = server::open_storage(db.url(), 2);
    server::Player ana;
    ana.id = 7;
    ana.coins = 10;
    ana.version = "1.0.10";
    storage->transact([&](server::Transaction& tx) {
        ASSERT_TRUE(tx.insert_player(ana));
        tx.put_score(0, {7, "QW5h", 100, 1, 5}, false);
    });
    struct Case {
        const char* what;
        std::function<void(server::Transaction&)> write;
    };
    const Case cases[] = {
        {"a new player",
         [](server::Transaction& tx) {
             server::Player p;
             p.id = 8;
             tx.insert_player(p);
         }},
        {"a changed player",
         [&](server::Transaction& tx) {
             server::Player p = *tx.find_player(7);
             p.coins = 999;
             p.banned = true;
             tx.update_player(p);
         }},
        {"a changed line",
         [](server::Transaction& tx) {
             tx.put_score(0, {7, "QmV0bw==", 900, 2, 9}, false);
         }},
        {"a new line",
         [](server::Transaction& tx) {
             tx.put_score(0, {8, "QQ==", 50, 1, 9}, false);
         }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(storage->transact([&](server::Transaction& tx) {
            c.write(tx);
            throw std::runtime_error("rolled back");
        }),
                     std::runtime_error)
            << c.what;
        storage->transact([&](server::Transaction& tx) {
            EXPECT_FALSE(tx.find_player(8).has_value()) << c.what;
            auto p = tx.find_player(7);
            ASSERT_TRUE(p.has_value()) << c.what;
            EXPECT_EQ(p->coins, 10u) << c.what;
            EXPECT_FALSE(p->banned) << c.what;
            auto line = tx.find_score(0, 7);
            ASSERT_TRUE(line.has_value()) << c.what;
            EXPECT_EQ(line->score, 100u) << c.what;
            EXPECT_EQ(line->name, "QW5h") << c.what;
            EXPECT_FALSE(tx.find_score(0, 8).has_value()) << c.what;
            auto top = tx.top(0, 10);
            ASSERT_EQ(top.size(), 1u) << c.what;
            EXPECT_EQ(top[0].name, "QW5h") << c.what;
        });
    }
}

TEST_P(Storage, PositionsFollowCommittedScoresOnly) {
    TestDatabase db(GetParam());
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    auto storage = server::open_storage(db.url(), 2);
    auto put = [&](uint64_t id, uint64_t score, int64_t at) {
        storage->transact([&](server::Transaction& tx) {
            tx.put_score(0, {id, "QQ==", score, 1, at}, false);
        });
    };
    auto position = [&](uint64_t id) {
        uint64_t n = 0;
        storage->transact([&](server::Transaction& tx) { n = tx.count_ahead(0, *tx.find_score(0, id)) + 1; });
        return n;
    };
    put(1, 100, 10);
    put(2, 200, 10);
    put(3, 100, 5);
    EXPECT_EQ(position(2), 1u);
    EXPECT_EQ(position(3), 2u) << "equal scores: the earlier one first";
    EXPECT_EQ(position(1), 3u);
    // A raise that is rolled back must not move anyone.
    EXPECT_THROW(storage->transact([&](server::Transaction& tx) {
        tx.put_score(0, {1, "QQ==", 500, 1, 11}, false);
        EXPECT_EQ(tx.count_ahead(0, {1, "QQ==", 500, 1, 11}), 0u);
        throw std::runtime_error("rolled back");
    }),
                 std::runtime_error);
    EXPECT_EQ(position(1), 3u);
    EXPECT_EQ(position(2), 1u);
    storage->transact([&](server::Transaction& tx) { tx.set_scores_hidden(2, true); });
    EXPECT_EQ(position(3), 1u);
    EXPECT_EQ(position(1), 2u);
}

// Scores that land in shared buckets, on bucket edges of every level and far apart, with ties.
uint64_t random_score(std::mt19937_64& rng) {
    switch (rng() % 4) {
        case 0:
            return rng() % 40;
        case 1: {
            uint64_t edge = uint64_t(1) << (4 * (1 + rng() % 13));
            return std::min<uint64_t>(edge - 1 + rng() % 3, (uint64_t(1) << 53) - 1);
        }
        case 2:
            return rng() % ((uint64_t(1) << 53) - 1);
        default:
            return 1000 + rng() % 3;
    }
}

// Positions of every line against a ranking worked out here, over random new lines, raised and
// lowered scores, lines posted hidden, bans and unbans in two seasons, and a rolled-back change.
TEST_P(Storage, PositionsMatchABruteForceRankingOverRandomChanges) {
    TestDatabase db(GetParam());
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    auto storage = server::open_storage(db.url(), 2);
    struct Line {
        server::RankKey key;
        bool hidden = false;
    };
    std::map<std::pair<int64_t, uint64_t>, Line> lines;
    std::mt19937_64 rng(20261227);
    auto ranking = [&](int64_t season) {
        std::vector<server::RankKey> visible;
        for (const auto& [k, l] : lines) {
            if (k.first == season && !l.hidden) visible.push_back(l.key);
        }
        std::sort(visible.begin(), visible.end(), server::ranks_above);
        return visible;
    };
    auto check = [&](int64_t season) {
        auto visible = ranking(season);
        storage->transact([&](server::Transaction& tx) {
            auto top = tx.top(season, 1000);
            ASSERT_EQ(top.size(), visible.size());
            for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].player_id, visible[i].player_id);
            for (const auto& [k, l] : lines) {
                if (k.first != season) continue;
                auto ahead = std::count_if(visible.begin(), visible.end(), [&](const server::RankKey& v) {
                    return server::ranks_above(v, l.key);
                });
                server::ScoreRow row{l.key.player_id, "QQ==", l.key.score, 1, l.key.reached_at};
                ASSERT_EQ(tx.count_ahead(season, row), uint64_t(ahead))
                    << "player " << l.key.player_id << " score " << l.key.score;
            }
        });
    };
    for (int step = 0; step < 400; ++step) {
        int64_t season = int64_t(rng() % 2);
        uint64_t id = 1 + rng() % 40;
        if (rng() % 10 == 0) {
            bool hide = rng() % 2 == 0;
            storage->transact([&](server::Transaction& tx) { tx.set_scores_hidden(id, hide); });
            for (auto& [k, l] : lines) {
                if (k.second == id) l.hidden = hide;
            }
        } else {
            Line l{{random_score(rng), int64_t(rng() % 3), id}, rng() % 8 == 0};
            lines[{season, id}] = l;
            auto visible = ranking(season);
            auto ahead = std::count_if(visible.begin(), visible.end(), [&](const server::RankKey& v) {
                return server::ranks_above(v, l.key);
            });
            // As the leaderboard post asks: the position and the top lines right after the change.
            storage->transact([&](server::Transaction& tx) {
                tx.find_score(season, id);
                server::ScoreRow row{id, "QQ==", l.key.score, 1, l.key.reached_at};
                tx.put_score(season, row, l.hidden);
                auto ranked = tx.rank_and_top(season, row, 5);
                EXPECT_EQ(ranked.ahead, uint64_t(ahead)) << "step " << step << " score " << l.key.score;
                ASSERT_EQ(ranked.rows.size(), std::min<size_t>(5, visible.size()));
                for (size_t i = 0; i < ranked.rows.size(); ++i)
                    EXPECT_EQ(ranked.rows[i].player_id, visible[i].player_id);
            });
        }
        if (step % 50 == 49) {
            SCOPED_TRACE("step " + std::to_string(step));
            check(0);
            check(1);
        }
    }
    EXPECT_THROW(storage->transact([&](server::Transaction& tx) {
        for (uint64_t id = 1; id <= 40; ++id) tx.put_score(0, {id, "QQ==", id * 977, 1, 0}, false);
        tx.set_scores_hidden(3, false);
        EXPECT_EQ(tx.top(0, 1000).front().player_id, 40u);
        throw std::runtime_error("rolled back");
    }),
                 std::runtime_error);
    check(0);
    check(1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Storage, ::testing::Values(Engine::sqlite, Engine::postgres),
                         [](const auto& info) { return engine_name(info.param); });

// Two server processes are two pools on one database: lines written through both at once, players
// shared between them, and afterwards both count the same positions, equal to the rank order.
TEST(PostgresStorage, TwoPoolsWritingAtOnceKeepExactPositions) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    std::unique_ptr<server::Storage> pools[] = {server::open_storage(db.url(), 4),
                                                server::open_storage(db.url(), 4)};
    const uint64_t kPlayers = 30;
    pools[0]->transact([&](server::Transaction& tx) {
        for (uint64_t id = 1; id <= kPlayers; ++id) {
            server::Player p;
            p.id = id;
            tx.insert_player(p);
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(uint64_t(t) + 1);
            for (int i = 0; i < 60; ++i) {
                uint64_t id = 1 + rng() % kPlayers;
                uint64_t score = random_score(rng);
                bool ban = rng() % 12 == 0, hidden = rng() % 2 == 0;
                pools[t % 2]->transact([&](server::Transaction& tx) {
                    // As every endpoint does: the player's row first, which orders two changes of one line.
                    tx.find_player(id);
                    if (ban) {
                        tx.set_scores_hidden(id, hidden);
                        return;
                    }
                    tx.find_score(0, id);
                    tx.put_score(0, {id, "QQ==", score, 1, int64_t(i % 2)}, false);
                });
            }
        });
    }
    for (auto& th : threads) th.join();

    for (auto& pool : pools) {
        pool->transact([&](server::Transaction& tx) {
            auto top = tx.top(0, 1000);
            for (size_t i = 0; i < top.size(); ++i) {
                EXPECT_EQ(tx.count_ahead(0, top[i]), i) << "line " << i << " score " << top[i].score;
            }
        });
    }
}

// PostgreSQL's one-call leaderboard post against rules and a ranking worked out here: new players
// (one a taken id), a player's first post of a new season (which starts from 0), an equal score that
// keeps its time, bans, and two pools posting at once, after which every line's position agrees with
// a recount.
TEST(PostgresStorage, OneCallPostsKeepTheRulesAndExactPositions) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    std::unique_ptr<server::Storage> pools[] = {server::open_storage(db.url(), 4),
                                                server::open_storage(db.url(), 4)};
    struct Known {
        int64_t season = 0;
        bool banned = false;
    };
    std::map<uint64_t, Known> players;
    std::map<std::pair<int64_t, uint64_t>, server::RankKey> lines;
    std::mt19937_64 rng(53);
    auto ranking = [&](int64_t season) {
        std::vector<server::RankKey> visible;
        for (const auto& [k, key] : lines) {
            if (k.first == season && !players[k.second].banned) visible.push_back(key);
        }
        std::sort(visible.begin(), visible.end(), server::ranks_above);
        return visible;
    };
    uint64_t next_new = 1000;
    for (int step = 0; step < 300; ++step) {
        int64_t season = step < 150 ? 0 : 1;
        uint64_t id = step == 0 ? 1 : rng() % 6 == 0 ? 0 : 1 + rng() % 30;
        if (players.count(id) && rng() % 15 == 0) {
            bool ban = !players.at(id).banned;
            pools[0]->transact([&](server::Transaction& tx) {
                auto p = tx.find_player(id);
                if (!p) return;
                p->banned = ban;
                tx.update_player(*p);
                tx.set_scores_hidden(id, ban);
            });
            players.at(id).banned = ban;
            continue;
        }
        uint64_t score = rng() % 3 == 0 ? 1000 : random_score(rng);
        int64_t now = step / 4;
        // The first id drawn is player 1's, created at step 0, so the post draws again.
        std::vector<uint64_t> draws = {1, ++next_new};
        size_t drawn = 0;
        auto result = pools[step % 2]->post_score({id, score, "QQ==", 2, now, season, 5},
                                                  [&] { return draws[std::min(drawn++, draws.size() - 1)]; });
        ASSERT_TRUE(result.has_value());
        SCOPED_TRACE("step " + std::to_string(step));
        bool known = id != 0 && players.count(id);
        uint64_t pid = id != 0 ? id : next_new;
        EXPECT_EQ(result->player_id, pid);
        if (known && players[id].banned) {
            EXPECT_TRUE(result->banned);
            continue;
        }
        EXPECT_FALSE(result->banned);
        bool reset = known && players[id].season < season;
        EXPECT_EQ(result->reset, reset);
        players[pid].season = season;
        uint64_t total = reset ? 0 : score;
        auto old = lines.find({season, pid});
        int64_t reached = old != lines.end() && old->second.score == total ? old->second.reached_at : now;
        lines[{season, pid}] = {total, reached, pid};
        auto visible = ranking(season);
        auto ahead = std::count_if(visible.begin(), visible.end(), [&](const server::RankKey& v) {
            return server::ranks_above(v, lines[{season, pid}]);
        });
        EXPECT_EQ(result->ahead, uint64_t(ahead)) << "score " << total;
        ASSERT_EQ(result->rows.size(), std::min<size_t>(5, visible.size()));
        for (size_t i = 0; i < result->rows.size(); ++i) {
            EXPECT_EQ(result->rows[i].player_id, visible[i].player_id);
            EXPECT_EQ(result->rows[i].score, visible[i].score);
        }
    }

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 trng(uint64_t(t) + 1);
            for (int i = 0; i < 60; ++i) {
                uint64_t id = 1 + trng() % 30;
                pools[t % 2]->post_score({id, random_score(trng), "QQ==", 2, 100 + i % 2, 1, 5},
                                         [] { return uint64_t(0); });
            }
        });
    }
    for (auto& th : threads) th.join();
    for (auto& pool : pools) {
        pool->transact([&](server::Transaction& tx) {
            auto top = tx.top(1, 1000);
            for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(tx.count_ahead(1, top[i]), i) << "line " << i;
        });
    }
}

// Posts that come in together go to the database in batches, one statement and one commit for each.
// Many threads posting for a few players at once, so that one player's posts wait side by side, lose
// no post and apply none twice: each line's version counts its posts. A post that the database refuses
// (a name that is not UTF-8) fails alone, and the posts batched with it go through.
TEST(PostgresStorage, BatchedPostsLoseNoneAndFailAlone) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    auto storage = server::open_storage(db.url(), 8);
    const uint64_t kPlayers = 6;
    storage->transact([&](server::Transaction& tx) {
        for (uint64_t id = 1; id <= kPlayers; ++id) {
            server::Player p;
            p.id = id;
            tx.insert_player(p);
        }
    });
    const int kThreads = 32, kEach = 60;
    std::vector<std::vector<int>> posts(kThreads, std::vector<int>(kPlayers + 1));
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(uint64_t(t) + 7);
            for (int i = 0; i < kEach; ++i) {
                const uint64_t id = 1 + rng() % kPlayers;
                const bool bad = t == 0 && i % 4 == 0;
                const uint64_t score = random_score(rng);
                try {
                    auto r = storage->post_score({id, score, bad ? "\xff" : "QQ==", 1, 0, 0, 5},
                                                 [] { return uint64_t(0); });
                    ASSERT_TRUE(r.has_value());
                    EXPECT_FALSE(bad) << "a name that is not UTF-8 was stored";
                    ++posts[size_t(t)][id];
                    if (r->ahead < r->rows.size()) {
                        EXPECT_EQ(r->rows[r->ahead].player_id, id);
                        EXPECT_EQ(r->rows[r->ahead].score, score);
                    }
                } catch (const server::StorageError& e) {
                    EXPECT_TRUE(bad) << e.what();
                    ++refused;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(refused, kEach / 4);

    pqxx::connection c(db.url());
    pqxx::nontransaction w(c);
    auto lines = w.exec(
        "SELECT s.player_id, s.version, (SELECT count(*) FROM line_changes c WHERE c.player_id = "
        "s.player_id) "
        "FROM season_scores s WHERE s.season = 0");
    EXPECT_EQ(lines.size(), kPlayers);
    for (const auto& row : lines) {
        const auto id = row[0].as<uint64_t>();
        int64_t expected = 0;
        for (const auto& mine : posts) expected += mine[id];
        EXPECT_EQ(row[1].as<int64_t>(), expected) << "player " << id;
        EXPECT_EQ(row[2].as<int64_t>(), expected) << "changes of player " << id;
    }
    storage->transact([&](server::Transaction& tx) {
        auto top = tx.top(0, 1000);
        for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(tx.count_ahead(0, top[i]), i) << "line " << i;
    });
}

// A process that has not read the changes for longer than they are kept (they were deleted) reads the
// whole season again, rather than miss them.
TEST(PostgresStorage, AProcessBehindThePrunedChangesReadsTheSeasonAgain) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    std::unique_ptr<server::Storage> pools[] = {server::open_storage(db.url(), 2),
                                                server::open_storage(db.url(), 2)};
    auto put = [&](server::Storage& s, uint64_t id, uint64_t score) {
        s.transact([&](server::Transaction& tx) { tx.put_score(0, {id, "QQ==", score, 1, 0}, false); });
    };
    auto order = [&](server::Storage& s) {
        std::vector<uint64_t> ids;
        s.transact([&](server::Transaction& tx) {
            for (const auto& r : tx.top(0, 100)) ids.push_back(r.player_id);
        });
        return ids;
    };
    put(*pools[0], 1, 100);
    EXPECT_EQ(order(*pools[1]), (std::vector<uint64_t>{1}));
    put(*pools[0], 2, 200);
    put(*pools[0], 1, 300);
    {
        // What pruning leaves: the changes gone, and the mark above them.
        pqxx::connection c(db.url());
        pqxx::work w(c);
        w.exec0("DELETE FROM line_changes");
        w.exec0("UPDATE line_changes_pruned SET below = (SELECT pg_current_xact_id()::text::bigint)");
        w.commit();
    }
    EXPECT_EQ(order(*pools[1]), (std::vector<uint64_t>{1, 2}));
    put(*pools[0], 3, 250);
    EXPECT_EQ(order(*pools[1]), (std::vector<uint64_t>{1, 3, 2})) << "and follows the changes after it";
}

// When the database drops every connection of a process (a restart, an operator's kill), requests fail
// for a moment, and then the pool and the tree's readers connect again, and positions are exact.
TEST(PostgresStorage, PostsRankExactlyAgainAfterTheDatabaseDropsTheConnections) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    auto storage = server::open_storage(db.url() + "&application_name=dropped", 2);
    // Each dropped connection fails one request, and is made again for the next.
    int failures = 0;
    auto post = [&](uint64_t id, uint64_t score) {
        for (;;) {
            try {
                auto result =
                    storage->post_score({id, score, "QQ==", 1, 0, 0, 10}, [] { return uint64_t(0); });
                if (!result) throw std::runtime_error("no result");
                return *result;
            } catch (const server::StorageError&) {
                if (++failures > 40) throw;
            }
        }
    };
    for (uint64_t id = 1; id <= 3; ++id) post(id, 100 * id);
    for (int round = 0; round < 3; ++round) {
        {
            pqxx::connection c(db.url());
            pqxx::nontransaction w(c);
            w.exec(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'dropped'");
        }
        auto first = post(1, 1000 + uint64_t(round));
        EXPECT_EQ(first.ahead, 0u);
        ASSERT_EQ(first.rows.size(), 3u);
        EXPECT_EQ(first.rows[0].score, 1000 + uint64_t(round));
        // Player 2 passes player 3 in the first round.
        EXPECT_EQ(first.rows[1].player_id, round == 0 ? 3u : 2u);
        EXPECT_EQ(post(2, 350).ahead, 1u) << "round " << round;
    }
    EXPECT_GT(failures, 0) << "the connections were not dropped";
}

// The 40 lines both upgrade tests write in an older layout (id 1 to 40, season id % 2, hidden when
// id % 9 == 0), as the upgraded database must give them back: every line, in rank order, with its
// position, name, skin and time.
void expect_upgraded_lines(server::Storage& storage) {
    storage.transact([&](server::Transaction& tx) {
        for (int64_t season = 0; season < 2; ++season) {
            auto top = tx.top(season, 1000);
            // Ids 9, 27 (odd) and 18, 36 (even) are hidden.
            EXPECT_EQ(top.size(), 18u);
            for (size_t i = 0; i < top.size(); ++i) {
                EXPECT_EQ(tx.count_ahead(season, top[i]), i);
                const uint64_t id = top[i].player_id;
                EXPECT_EQ(top[i].score, 1000 - id * 7 % 13);
                EXPECT_EQ(top[i].skin, id % 25 + 1);
                EXPECT_EQ(top[i].name, "QQ" + std::to_string(id % 10) + "=");
                EXPECT_EQ(top[i].reached_at, int64_t(id % 3));
                if (i > 0) {
                    EXPECT_TRUE(
                        server::ranks_above({top[i - 1].score, top[i - 1].reached_at, top[i - 1].player_id},
                                            {top[i].score, top[i].reached_at, id}));
                }
            }
        }
        auto hidden = tx.find_score(1, 9);
        ASSERT_TRUE(hidden.has_value());
        EXPECT_EQ(hidden->score, 1000u - 9 * 7 % 13);
    });
}

// A database from before the rankings in memory (lines counted in buckets) keeps every line, hidden or
// not, and its positions, when the server moves it to the change log.
TEST(PostgresStorage, UpgradeKeepsTheLinesOfTheBucketLayout) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    {
        pqxx::connection c(db.url());
        pqxx::work w(c);
        w.exec0("CREATE TABLE schema_version (version INTEGER NOT NULL)");
        w.exec0("INSERT INTO schema_version (version) VALUES (4)");
        const auto steps = server::schema_migrations(server::Dialect::postgres);
        for (size_t i = 0; i < 4; ++i) {
            for (auto sql : steps[i]) w.exec0(std::string(sql));
        }
        for (uint64_t id = 1; id <= 40; ++id) {
            w.exec_params0("INSERT INTO season_scores VALUES ($1, $2, $3, $4, $5, $6, $7)", int64_t(id % 2),
                           int64_t(id), "QQ" + std::to_string(id % 10) + "=", int64_t(1000 - id * 7 % 13),
                           int64_t(id % 25 + 1), int64_t(id % 3), id % 9 == 0 ? 1 : 0);
        }
        w.commit();
    }
    auto storage = server::open_storage(db.url(), 1);
    expect_upgraded_lines(*storage);
    // Unbanning brings a hidden line back, through the change log.
    storage->transact([&](server::Transaction& tx) { tx.set_scores_hidden(9, false); });
    storage->transact([&](server::Transaction& tx) { EXPECT_EQ(tx.top(1, 1000).size(), 19u); });
}

// A database whose lines are still in the first layout (a table with a rowid and a rank index) keeps
// every line, hidden or not, with its name, skin and time, when the server moves it to the new one.
TEST(SqliteStorage, UpgradeKeepsTheLinesOfTheFirstLayout) {
    TestDatabase db(Engine::sqlite);
    const std::string path = db.url().substr(std::string("sqlite:").size());
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        auto exec = [&](const std::string& sql) {
            ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sql << ": " << sqlite3_errmsg(raw);
        };
        exec("CREATE TABLE schema_version (version INTEGER NOT NULL)");
        exec("INSERT INTO schema_version (version) VALUES (3)");
        const auto steps = server::schema_migrations(server::Dialect::sqlite);
        for (auto sql : steps[0]) exec(std::string(sql));
        for (uint64_t id = 1; id <= 40; ++id) {
            exec("INSERT INTO season_scores VALUES (" + std::to_string(id % 2) + ", " + std::to_string(id) +
                 ", 'QQ" + std::to_string(id % 10) + "=', " + std::to_string(1000 - id * 7 % 13) + ", " +
                 std::to_string(id % 25 + 1) + ", " + std::to_string(id % 3) + ", " +
                 std::to_string(id % 9 == 0 ? 1 : 0) + ")");
        }
        sqlite3_close(raw);
    }
    auto storage = server::open_storage(db.url(), 1);
    expect_upgraded_lines(*storage);
    EXPECT_EQ(db.count("season_scores"), 40);
}

// Under a steady stream of writes, the log is copied into the database as the server runs and starts
// again from its top, rather than growing until the server stops.
TEST(SqliteStorage, TheLogStaysBoundedUnderSteadyWrites) {
    TestDatabase db(Engine::sqlite);
    const std::string path = db.url().substr(std::string("sqlite:").size());
    auto storage = server::open_storage(db.url(), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(uint64_t(t) + 11);
            for (int i = 0; i < 6000; ++i) {
                storage->transact([&](server::Transaction& tx) {
                    tx.put_score(1, {1 + rng() % 40000, "QUJDREVGR0g=", random_score(rng), 1, i}, false);
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    const auto wal = std::filesystem::file_size(path + "-wal");
    const auto main_file = std::filesystem::file_size(path);
    // 48,000 lines are about 3 MB of pages, and each commit writes every page it changed to the log
    // again: without restarts the log ends at hundreds of megabytes.
    EXPECT_LT(wal, 40u << 20) << "the log grew to " << wal << " bytes";
    EXPECT_GT(main_file, 1u << 20) << "nothing was copied into the database while it served";
}

}  // namespace
}  // namespace server_test
