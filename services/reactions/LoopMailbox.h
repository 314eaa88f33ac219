// Answers handed to a connection loop from other threads (the store's writer): queued
// under a lock, with an eventfd that wakes the loop when the queue stops being empty.
// Shared by whoever may still answer, so a late answer after the loop is gone is dropped.
#pragma once

#include "services/reactions/HttpResponse.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace reactions {

class LoopMailbox {
public:
    struct Delivery {
        std::uint64_t connection;
        HttpResponse response;
    };

    LoopMailbox();
    ~LoopMailbox();
    LoopMailbox(const LoopMailbox&) = delete;
    LoopMailbox& operator=(const LoopMailbox&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Readable while something waits; the loop watches it.
    int fd() const { return fd_; }

    // Any thread. Dropped once the mailbox is closed.
    void post(std::uint64_t connection, HttpResponse response);
    // Any thread: wakes the loop with nothing to deliver.
    void wake();
    void close();
    // Loop thread: everything posted so far.
    std::vector<Delivery> take();

private:
    void signal();

    std::mutex mutex_;
    std::vector<Delivery> deliveries_;
    bool closed_ = false;
    int fd_;
};

// Where a deferred answer goes: one connection of one loop.
struct Reply {
    std::shared_ptr<LoopMailbox> mailbox;
    std::uint64_t connection;

    void send(HttpResponse response) const { mailbox->post(connection, std::move(response)); }
};

} // namespace reactions
