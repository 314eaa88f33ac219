// Hand-over point from the worker threads to the main thread. Workers post
// completions; the director drains the queue at the start of every frame, so
// completions run in the order they were posted, on the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainQueue {
public:
    static MainQueue& instance();

    void post(std::function<void()> task);
    // Runs everything posted so far; tasks posted while draining wait for the next call.
    std::size_t drain();
    std::size_t pending() const;
    // Blocks until something is posted or the timeout passes; the desktop loop
    // sleeps here while idle instead of spinning.
    void waitForWork(double seconds);
    void clear();

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace engine
