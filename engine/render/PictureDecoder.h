// Worker threads that read and decode picture files (PNG, premultiplied) off the
// main thread, for preloading. Each decode is a ticket: the main thread takes
// its picture when it has arrived, waits for it while a worker is on it, and
// decodes it itself when no worker has started it yet, so it never waits behind
// a queue. Arrival is announced on the main queue, in the order of finishing.
#pragma once

#include "engine/render/Image.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PictureDecoder {
public:
    struct Job;
    using Ticket = std::shared_ptr<Job>;

    static PictureDecoder& instance();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Called on the main thread with the ticket a worker finished.
    using Arrival = std::function<void(const Ticket&)>;

    // Queues the file at `path` (resolved); `arrived` is posted to the main
    // queue once a worker has decoded it (or found it unreadable).
    Ticket decode(std::string path, Arrival arrived);
    // True once the picture can be taken without waiting.
    bool isReady(const Ticket& ticket) const;
    // The picture, nullopt when the file is unreadable; see above for the wait.
    // A ticket is taken once.
    std::optional<Image> take(const Ticket& ticket);
    // Workers: one per available core but the main thread's, at most four.
    int workerCount() const { return static_cast<int>(workers_.size()); }

private:
    PictureDecoder();
    void start();
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Ticket> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

} // namespace engine
