/*
 * Keeps a locked queue of tasks that threads fill and one caller empties. post appends under the
 * lock and then wakes waitForWork. drain swaps the whole queue out and runs it unlocked, so a task
 * may itself call post without deadlock.
 */
#include "engine/base/MainQueue.h"

#include <chrono>

namespace engine {

MainQueue& MainQueue::instance() {
    static MainQueue queue;
    return queue;
}

void MainQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
}

std::size_t MainQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        task();
    }
    return batch.size();
}

std::size_t MainQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void MainQueue::waitForWork(double seconds) {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !tasks_.empty(); });
}

void MainQueue::clear() {
    // Declared before the lock, so the dropped tasks are destroyed after it is released and their
    // destructors may use the queue.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
}

} // namespace engine
