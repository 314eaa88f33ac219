// The file worker thread. It starts with the first job and runs jobs one at a
// time, so writes to one file land in the order they were asked for.
#include "engine/platform/FileWorker.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PropertyList.h"

#include <exception>

namespace engine {

namespace {

// Runs on the worker thread as the last step of a job. It moves `done` into the posted closure, so
// the job's own copy must not be used afterwards.
void postResult(std::function<void(bool)>& done, bool result) {
    if (done) {
        MainQueue::instance().post([done = std::move(done), result] { done(result); });
    }
}

} // namespace

FileWorker& FileWorker::instance() {
    // Jobs still running at exit use these; constructing them first makes them
    // outlive the worker, whose destructor joins the thread.
    MainQueue::instance();
    FileSystem::instance();
    static FileWorker worker;
    return worker;
}

FileWorker::~FileWorker() {
    shutdown();
}

void FileWorker::exists(std::string path, std::function<void(bool)> done) {
    enqueue([path = std::move(path), done = std::move(done)]() mutable {
        postResult(done, FileSystem::instance().exists(path));
    });
}

void FileWorker::writeText(std::string path, std::string text, std::function<void(bool)> done) {
    enqueue([path = std::move(path), text = std::move(text), done = std::move(done)]() mutable {
        postResult(done, FileSystem::instance().writeAtomically(path, text));
    });
}

void FileWorker::writePropertyList(std::string path, Value value, std::function<void(bool)> done) {
    enqueue([path = std::move(path), value = std::move(value), done = std::move(done)]() mutable {
        postResult(done, writePropertyListFile(path, value));
    });
}

void FileWorker::remove(std::string path, std::function<void(bool)> done) {
    enqueue([path = std::move(path), done = std::move(done)]() mutable {
        postResult(done, FileSystem::instance().removeFile(path));
    });
}

// `done` is posted only after work returns. If work throws, the exception leaves the job before
// the post and loop() logs it, so `done` is not called.
void FileWorker::run(std::function<void()> work, std::function<void()> done) {
    enqueue([work = std::move(work), done = std::move(done)]() mutable {
        if (work) {
            work();
        }
        if (done) {
            MainQueue::instance().post(std::move(done));
        }
    });
}

void FileWorker::enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Not joinable means the thread was never started or shutdown() has taken it. A new thread
    // blocks on the mutex in loop() until this call releases it, and then finds the job already
    // queued.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
}

void FileWorker::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        // An empty queue here means stopping_ woke the wait. Testing the queue rather than the
        // flag lets jobs queued before a shutdown still run.
        if (jobs_.empty()) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before the lock is released: with the last job popped, the queue is already empty,
        // and drain() would otherwise return while that job is still running.
        busy_ = true;
        lock.unlock();
        // A throwing job must not take the thread, and every later save, with it.
        try {
            job();
        } catch (const std::exception& error) {
            logLine("FileWorker", error.what());
        } catch (...) {
            logLine("FileWorker", "job failed");
        }
        // Destroys what the job captured while the lock is free and before busy_ clears, so a
        // captured object's destructor may queue more work, and drain() returns only after it has
        // run.
        job = nullptr;
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            finished_.notify_all();
        }
    }
}

// Must not be called from a job: busy_ stays true until that job returns, so the wait would never
// end.
void FileWorker::drain() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool FileWorker::idle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !busy_;
}

void FileWorker::shutdown() {
    std::thread stopped;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            return;
        }
        stopping_ = true;
        // Taking the thread out under the lock makes a second shutdown() return early instead of
        // joining twice. The join itself comes after the lock is released, because loop() needs
        // the mutex to finish.
        stopped = std::move(thread_);
    }
    wake_.notify_all();
    stopped.join();
    std::lock_guard lock(mutex_);
    // Cleared so that a thread started by a later job waits for work instead of leaving once its
    // queue is empty.
    stopping_ = false;
    finished_.notify_all();
}

} // namespace engine
