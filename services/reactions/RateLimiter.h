// Token bucket per client address: `rate` requests a second on average, bursts of up
// to one second's worth. The clock is passed in so the buckets can be tested exactly.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace reactions {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 or less turns the limit off.
    explicit RateLimiter(double rate, std::size_t maxClients = 65536)
        : rate_(rate), maxClients_(maxClients) {}

    bool enabled() const { return rate_ > 0; }
    bool allow(const std::string& client, Clock::time_point now);

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void forgetIdle(Clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    double rate_;
    std::size_t maxClients_;
};

} // namespace reactions
