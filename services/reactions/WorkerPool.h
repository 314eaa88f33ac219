// The server's connection workers: grows from `minThreads` up to `maxThreads` while
// every worker is busy, so idle or slow connections cannot hold all of them, and
// blocks the accept loop once `maxQueued` connections wait, which bounds memory.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace reactions {

class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t minThreads, std::size_t maxThreads, std::size_t maxQueued,
               std::chrono::milliseconds idleExit = std::chrono::seconds(10));
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then joins every worker.
    void shutdown() override;

    std::size_t threadCount();

private:
    void work(std::size_t id);
    void spawnLocked();
    void joinFinished(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable hasJob_;
    std::condition_variable hasSpace_;
    std::condition_variable exited_;
    std::deque<std::function<void()>> jobs_;
    std::unordered_map<std::size_t, std::thread> threads_;
    // Workers that left on their own; joined by whoever next holds the lock.
    std::vector<std::thread> finished_;
    std::size_t idle_ = 0;
    std::size_t nextId_ = 0;
    bool stopping_ = false;
    std::size_t minThreads_;
    std::size_t maxThreads_;
    std::size_t maxQueued_;
    std::chrono::milliseconds idleExit_;
};

} // namespace reactions
