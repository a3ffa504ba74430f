// Group commit: requests that come in while the database is busy wait, and the next batch sends them all
// in one statement and one commit.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace server {

// Runs items in batches, at most `under_way` batches at a time, each of at most `size` items and never
// two items of one key. An item that finds a batch's place free leads: on its own thread it runs
// batches of the items waiting, its own among them, until its own has run, and then hands the lead to
// the first item still waiting, or frees the place. Under light load every batch is one item; under
// heavy load one batch carries many. A batch takes the first waiting item of each key, so the items of
// one key start in the order they came in; two of them may still be under way at once, in two batches.
template <typename Item>
class Batches {
  public:
    // Runs one batch; an exception fails every item of it.
    using Run = std::function<void(const std::vector<Item*>&)>;
    using Key = std::function<uint64_t(const Item&)>;

    Batches(int under_way, size_t size, Key key, Run run)
        : under_way_(under_way), size_(size), key_(std::move(key)), run_(std::move(run)) {}
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    // Returns once the item's batch has run; rethrows what failed it. Safe from many threads at once.
    void submit(Item& item) {
        Waiting me;
        me.item = &item;
        std::unique_lock lock(mutex_);
        queued_.push_back(&me);
        if (leading_ < under_way_) {
            ++leading_;
            // Marked as a leader while its item waits in the queue, so that no other leader hands it
            // a second place, which it would never free.
            me.lead = true;
        } else {
            lock.unlock();
            {
                std::unique_lock mine(me.mutex);
                me.woken.wait(mine, [&] { return me.done || me.lead; });
                // A batch under way may have taken the item by the time it was given the lead: it leads
                // all the same, as it holds a batch's place.
                if (!me.lead) return finish(me);
            }
            lock.lock();
        }
        for (;;) {
            const std::vector<Waiting*> batch = take();
            if (batch.empty()) {  // its own item is in a batch under way
                pass_lead();
                lock.unlock();
                break;
            }
            lock.unlock();
            const std::exception_ptr failed = run(batch);
            lock.lock();
            bool done = std::find(batch.begin(), batch.end(), &me) != batch.end();
            if (!done) {
                std::lock_guard mine(me.mutex);
                done = me.done;
            }
            // The lead passes on before this batch's items are woken: the next batch's leader has to
            // wake up as well, and should not wait behind them.
            if (done) pass_lead();
            lock.unlock();
            wake(batch, failed);
            if (done) break;
            lock.lock();
        }
        std::unique_lock mine(me.mutex);
        me.woken.wait(mine, [&] { return me.done; });
        finish(me);
    }

    // The batches under way or about to be: 0 once every submit has returned.
    int under_way() const {
        std::lock_guard lock(mutex_);
        return leading_;
    }

  private:
    struct Waiting {
        Item* item = nullptr;
        std::exception_ptr failed;
        // The batch that runs the item sets `done` and wakes it holding `mutex`, so it never touches
        // an item that has gone; `lead` is set under the batches' mutex as well.
        std::mutex mutex;
        std::condition_variable woken;
        bool lead = false;
        bool done = false;
    };

    static void finish(const Waiting& me) {
        if (me.failed) std::rethrow_exception(me.failed);
    }

    // The first waiting item of each key, up to size_; under mutex_.
    std::vector<Waiting*> take() {
        std::vector<Waiting*> batch;
        std::vector<uint64_t> keys;
        for (auto it = queued_.begin(); it != queued_.end() && batch.size() < size_;) {
            const uint64_t key = key_(*(*it)->item);
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
                ++it;
                continue;
            }
            keys.push_back(key);
            batch.push_back(*it);
            it = queued_.erase(it);
        }
        return batch;
    }

    // Hands the lead to the first item waiting, or frees the batch's place; under mutex_.
    void pass_lead() {
        auto next = std::find_if(queued_.begin(), queued_.end(), [](const Waiting* w) { return !w->lead; });
        if (next == queued_.end()) {
            --leading_;
            return;
        }
        std::lock_guard wake((*next)->mutex);
        (*next)->lead = true;
        (*next)->woken.notify_one();
    }

    std::exception_ptr run(const std::vector<Waiting*>& batch) {
        std::vector<Item*> items;
        for (const Waiting* w : batch) items.push_back(w->item);
        try {
            run_(items);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    static void wake(const std::vector<Waiting*>& batch, const std::exception_ptr& failed) {
        for (Waiting* w : batch) {
            std::lock_guard wake(w->mutex);
            w->failed = failed;
            w->done = true;
            w->woken.notify_one();
        }
    }

    const int under_way_;
    const size_t size_;
    const Key key_;
    const Run run_;
    mutable std::mutex mutex_;
    std::deque<Waiting*> queued_;
    int leading_ = 0;
};

}  // namespace server
