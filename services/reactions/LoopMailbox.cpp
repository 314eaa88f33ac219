// The eventfd is written only when the queue goes from empty to not empty: a group
// commit answering 64 votes wakes the loop once, not 64 times.
#include "services/reactions/LoopMailbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace reactions {

LoopMailbox::LoopMailbox() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LoopMailbox::~LoopMailbox() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void LoopMailbox::signal() {
    std::uint64_t one = 1;
    // A full counter still leaves the fd readable, so a failed write loses nothing.
    [[maybe_unused]] auto written = ::write(fd_, &one, sizeof one);
}

void LoopMailbox::post(std::uint64_t connection, HttpResponse response) {
    bool wasEmpty;
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        wasEmpty = deliveries_.empty();
        deliveries_.push_back({connection, std::move(response)});
    }
    if (wasEmpty) {
        signal();
    }
}

void LoopMailbox::wake() {
    signal();
}

void LoopMailbox::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    deliveries_.clear();
}

std::vector<LoopMailbox::Delivery> LoopMailbox::take() {
    std::uint64_t count;
    [[maybe_unused]] auto read = ::read(fd_, &count, sizeof count);
    std::vector<Delivery> taken;
    std::lock_guard lock(mutex_);
    taken.swap(deliveries_);
    return taken;
}

} // namespace reactions
