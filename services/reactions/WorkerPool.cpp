// A worker that has waited `idleExit` for a job leaves while more than `minThreads`
// remain, so a burst of connections does not keep its threads forever.
#include "services/reactions/WorkerPool.h"

#include <algorithm>

namespace reactions {

// Runs queued jobs on threads that come and go, with all shared state under one mutex. enqueue()
// adds to a bounded queue and may start a worker; work() takes jobs in arrival order and runs them
// with the mutex released. A leaving worker cannot join itself, so it parks its thread object in
// `finished_` for a later enqueue() or shutdown() to join.
WorkerPool::WorkerPool(std::size_t minThreads, std::size_t maxThreads, std::size_t maxQueued,
                       std::chrono::milliseconds idleExit)
    : minThreads_(std::max<std::size_t>(minThreads, 1)),
      maxThreads_(std::max(maxThreads, std::max<std::size_t>(minThreads, 1))),
      maxQueued_(std::max<std::size_t>(maxQueued, 1)), idleExit_(idleExit) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < minThreads_; ++i) {
        spawnLocked();
    }
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::spawnLocked() {
    std::size_t id = nextId_++;
    // The new thread first waits for the mutex its spawner holds, so its entry is in `threads_`
    // before work() can look for it.
    threads_.emplace(id, std::thread([this, id] { work(id); }));
}

void WorkerPool::joinFinished(std::unique_lock<std::mutex>& lock) {
    if (finished_.empty()) {
        return;
    }
    std::vector<std::thread> done;
    done.swap(finished_);
    // Joining happens outside the mutex so that other workers keep running; the swap has already
    // made these threads this caller's alone.
    lock.unlock();
    for (auto& thread : done) {
        thread.join();
    }
    lock.lock();
}

void WorkerPool::enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    joinFinished(lock);
    hasSpace_.wait(lock, [&] { return stopping_ || jobs_.size() < maxQueued_; });
    if (stopping_) {
        return;
    }
    jobs_.push_back(std::move(job));
    // A notified worker counts as idle until it gets the mutex back, so the test is against the
    // queue length: one idle worker and two queued jobs start another thread.
    if (idle_ < jobs_.size() && threads_.size() < maxThreads_) {
        spawnLocked();
    }
    hasJob_.notify_one();
}

void WorkerPool::shutdown() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    hasJob_.notify_all();
    hasSpace_.notify_all();
    exited_.wait(lock, [&] { return threads_.empty(); });
    joinFinished(lock);
}

std::size_t WorkerPool::threadCount() {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::work(std::size_t id) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        bool woke = hasJob_.wait_for(lock, idleExit_, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        // On stop the queue is emptied first. On timeout the count is checked under the lock: with
        // a minimum of 2 and three workers timing out together, the first leaves and the other two
        // stay.
        if (jobs_.empty() && (stopping_ || (!woke && threads_.size() > minThreads_))) {
            break;
        }
        if (jobs_.empty()) {
            continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        hasSpace_.notify_one();
        lock.unlock();
        job();
        lock.lock();
    }
    auto self = threads_.find(id);
    // Moved out before the erase, because destroying a thread object that is still joinable ends
    // the process.
    finished_.push_back(std::move(self->second));
    threads_.erase(self);
    exited_.notify_all();
}

} // namespace reactions
