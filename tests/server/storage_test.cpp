// The storage engines under concurrent transactions: a transaction that fails leaves nothing behind
// and takes no other request's writes with it, even when SQLite runs them in one batch.
#include "storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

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

INSTANTIATE_TEST_SUITE_P(Engines, Storage, ::testing::Values(Engine::sqlite, Engine::postgres),
                         [](const auto& info) { return engine_name(info.param); });

}  // namespace
}  // namespace server_test
