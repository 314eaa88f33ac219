// Buckets of clients quiet long enough to be full again carry no information and are
// dropped when the table is full, so many addresses cannot grow it without bound.
#include "services/reactions/RateLimiter.h"

#include <algorithm>

namespace reactions {

bool RateLimiter::allow(const std::string& client, Clock::time_point now) {
    if (!enabled()) {
        return true;
    }
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(client);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxClients_) {
            forgetIdle(now);
            if (buckets_.size() >= maxClients_) {
                // Every tracked client is busy: the newcomer waits rather than evicting one.
                return false;
            }
        }
        it = buckets_.emplace(client, Bucket{rate_, now}).first;
    }
    Bucket& bucket = it->second;
    double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    if (elapsed > 0) {
        bucket.tokens = std::min(rate_, bucket.tokens + elapsed * rate_);
        bucket.last = now;
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetIdle(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        double elapsed = std::chrono::duration<double>(now - entry.second.last).count();
        return entry.second.tokens + elapsed * rate_ >= rate_;
    });
}

} // namespace reactions
