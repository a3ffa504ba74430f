// Group commit under many threads: every item runs once, batches share the load within their bounds,
// a failure stays within its batch, and the places of the batches all come back.
#include "batches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace server_test {
namespace {

// The batch that runs an item writes its plain fields under the test's mutex. The checks read them
// after the threads are joined, so they need no lock.
struct Item {
    uint64_t key = 0;
    bool bad = false;
    int runs = 0;
    size_t batch = 0;  // which batch ran it, counted from 1
};

TEST(Batches, ManyThreadsFewKeysEveryItemRunsOnceWithinTheBounds) {
    const int kUnderWay = 3;
    const size_t kSize = 5;
    std::atomic<int> running{0}, most{0};
    std::mutex seen_mutex;
    std::vector<size_t> sizes;
    bool shared_a_key = false;
    // At most 3 batches run at once, with at most 5 items in each. The first function gives an
    // item's key, the second runs a batch.
    server::Batches<Item> batches(
        kUnderWay, kSize, [](const Item& i) { return i.key; },
        [&](const std::vector<Item*>& batch) {
            const int now = ++running;
            int before = most.load();
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // before, so the loop ends once this thread's count is stored or another thread has
            // stored one at least as high.
            while (now > before && !most.compare_exchange_weak(before, now)) {
            }
            // Holding the place for a moment lets other batches overlap this one and lets items
            // pile up behind it.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            {
                std::lock_guard lock(seen_mutex);
                sizes.push_back(batch.size());
                for (size_t i = 0; i < batch.size(); ++i) {
                    ++batch[i]->runs;
                    // Compares each pair in the batch once. The flag is a plain bool, written
                    // under seen_mutex.
                    for (size_t j = 0; j < i; ++j) shared_a_key |= batch[i]->key == batch[j]->key;
                }
            }
            --running;
        });
    const int kThreads = 32, kEach = 50;
    // Allocated in full before the threads start, so the item addresses handed to the batches stay
    // valid.
    std::vector<std::vector<Item>> items(kThreads, std::vector<Item>(kEach));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                Item& item = items[size_t(t)][size_t(i)];
                // Thread 1 starts at (7 + 0) % 4 = 3, and neighbouring threads start on different
                // keys.
                item.key = uint64_t(t * 7 + i) % 4;  // four keys: one key's items wait side by side
                batches.submit(item);
            }
        });
    }
    for (auto& th : threads) th.join();

    for (const auto& mine : items) {
        for (const Item& item : mine) EXPECT_EQ(item.runs, 1);
    }
    EXPECT_FALSE(shared_a_key) << "a batch held two items of one key";
    EXPECT_LE(most.load(), kUnderWay);
    EXPECT_EQ(most.load(), kUnderWay) << "the batches never ran side by side";
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), kSize);
    // 32 * 50 = 1600 items went in, so fewer than 1600 batches means that at least one held
    // several.
    EXPECT_LT(sizes.size(), size_t(kThreads * kEach)) << "no batch carried more than one item";
    EXPECT_EQ(batches.under_way(), 0) << "a batch's place was lost";
}

// Batches that take no time hand the lead on while the item given it is still waking up, and another
// leader may take that item into its own batch first; the place must come back all the same.
TEST(Batches, TheLeadHandedToAnItemAlreadyRunIsNotLost) {
    std::atomic<int> runs{0};
    // Two places and a runner that only counts, so batches end almost at once and the lead changes
    // hands very often.
    server::Batches<Item> batches(
        2, 4, [](const Item& i) { return i.key; },
        [&](const std::vector<Item*>& batch) { runs += int(batch.size()); });
    const int kThreads = 48, kEach = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // The item lives on this thread's stack for one turn of the loop, so submit may
                // return only when no batch uses it any more.
                Item item;
                item.key = uint64_t(t + i) % 2;
                batches.submit(item);
            }
        });
    }
    for (auto& th : threads) th.join();
    // 48 * 400 = 19200 items; a lost item would lower the sum and one run twice would raise it.
    EXPECT_EQ(runs, kThreads * kEach);
    EXPECT_EQ(batches.under_way(), 0) << "a batch's place was lost";
}

TEST(Batches, AFailureFailsItsOwnBatchOnly) {
    std::mutex mutex;
    size_t count = 0;
    std::vector<std::vector<const Item*>> ran;
    server::Batches<Item> batches(
        2, 8, [](const Item& i) { return i.key; },
        [&](const std::vector<Item*>& batch) {
            bool bad = false;
            {
                std::lock_guard lock(mutex);
                // Batches are numbered under the lock in the order they are recorded, so batch n
                // is found at ran[n - 1].
                ++count;
                ran.emplace_back(batch.begin(), batch.end());
                for (Item* i : batch) {
                    i->batch = count;
                    bad |= i->bad;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Thrown after the batch is recorded, so failed batches can be looked up too. The lock
            // is already released.
            if (bad) throw std::runtime_error("refused");
        });
    const int kThreads = 16, kEach = 30;
    std::vector<std::vector<Item>> items(kThreads, std::vector<Item>(kEach));
    // vector<bool> packs its bits, so two threads writing neighbouring elements would race. Each
    // thread therefore writes to an inner vector of its own.
    std::vector<std::vector<bool>> failed(kThreads, std::vector<bool>(kEach));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                Item& item = items[size_t(t)][size_t(i)];
                // The key is the thread's number, so items from different threads may share a
                // batch.
                item.key = uint64_t(t);
                // Thread 0 sends the bad items, 0, 3, up to 27, ten in all. The other threads'
                // items fail only by company.
                item.bad = t == 0 && i % 3 == 0;
                try {
                    batches.submit(item);
                } catch (const std::runtime_error&) {
                    failed[size_t(t)][size_t(i)] = true;
                }
            }
        });
    }
    for (auto& th : threads) th.join();

    // An item failed exactly when a bad item shared its batch.
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const Item& item = items[size_t(t)][size_t(i)];
            // The number stays 0 for an item that never ran, and the index below would then wrap
            // around.
            ASSERT_GE(item.batch, 1u);
            const auto& batch = ran[item.batch - 1];
            const bool shared = std::any_of(batch.begin(), batch.end(), [](const Item* o) { return o->bad; });
            EXPECT_EQ(failed[size_t(t)][size_t(i)], shared) << "thread " << t << " item " << i;
        }
    }
    EXPECT_EQ(batches.under_way(), 0);
}

}  // namespace
}  // namespace server_test
