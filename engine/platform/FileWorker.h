// The file worker: one background thread running file jobs in the order asked.
// Completions are posted to the MainQueue and so run on the main thread.
#pragma once

#include "engine/platform/Value.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class FileWorker {
public:
    static FileWorker& instance();
    ~FileWorker();

    // `done` may be empty. Wrap it with weakCallback when its owner may die first.
    void exists(std::string path, std::function<void(bool)> done);
    void writeText(std::string path, std::string text, std::function<void(bool)> done);
    void writePropertyList(std::string path, Value value, std::function<void(bool)> done);
    void remove(std::string path, std::function<void(bool)> done);
    void run(std::function<void()> work, std::function<void()> done);

    // Blocks until every job queued so far has run and posted its completion.
    void drain();
    bool idle() const;
    // Runs what is queued, then stops the thread; a later job starts it again.
    void shutdown();

private:
    FileWorker() = default;
    void enqueue(std::function<void()> job);
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine
