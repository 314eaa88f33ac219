// The queue between the threads that take requests and a store's one writer thread:
// callers push jobs without waiting on the store, the writer takes them in groups of
// at most so many votes, and stopping lets it finish what is queued first.
#pragma once

#include "services/reactions/VoteRequest.h"
#include "services/reactions/VoteStore.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace reactions {

struct VoteJob {
    VoteKind kind;
    Vote vote;
    VoteStore::VoteDone done;
};

struct LoadJob {
    std::string story;
    VoteStore::CurrentDone done;
};

// Job is a std::variant holding VoteJob among its kinds.
template <typename Job> class WriterQueue {
public:
    using Clock = std::chrono::steady_clock;
    enum class Woke { Jobs, TimedOut, Stopped };

    explicit WriterQueue(std::size_t maxBatch) : maxBatch_(maxBatch > 0 ? maxBatch : 1) {}

    void push(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

    // Waits for jobs (until `deadline` when given) and moves the next group into
    // `group`. Stopped only once stop() was called and nothing is left.
    Woke take(std::deque<Job>& group, std::optional<Clock::time_point> deadline = std::nullopt) {
        std::unique_lock lock(mutex_);
        auto due = [&] { return stopping_ || !queue_.empty(); };
        if (deadline) {
            if (!ready_.wait_until(lock, *deadline, due)) {
                return Woke::TimedOut;
            }
        } else {
            ready_.wait(lock, due);
        }
        if (queue_.empty()) {
            return Woke::Stopped;
        }
        std::size_t votes = 0;
        while (!queue_.empty() && votes < maxBatch_) {
            votes += std::holds_alternative<VoteJob>(queue_.front()) ? 1 : 0;
            group.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        return Woke::Jobs;
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
    }

private:
    std::size_t maxBatch_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> queue_;
    bool stopping_ = false;
};

} // namespace reactions
