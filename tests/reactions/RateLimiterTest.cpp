// Token buckets on an explicit clock: burst, refill, separate clients, bounded table.
#include "services/reactions/RateLimiter.h"

#include <gtest/gtest.h>

namespace reactions {
namespace {

using std::chrono::milliseconds;

TEST(RateLimiter, AllowsOneSecondBurstThenRefillsAtRate) {
    RateLimiter limiter(10);
    // The caller passes in the time, so the test sets each moment exactly and never has to sleep.
    auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(limiter.allow("1.2.3.4", t0)) << i;
    }
    EXPECT_FALSE(limiter.allow("1.2.3.4", t0));
    EXPECT_TRUE(limiter.allow("5.6.7.8", t0)) << "clients have their own buckets";
    // At 10 per second a token takes 100 ms to return. 50 ms brings half a token, so this call is
    // refused, and the refusal must not cost that half: at 100 ms one whole token is there, and
    // the second call at that moment finds none.
    EXPECT_FALSE(limiter.allow("1.2.3.4", t0 + milliseconds(50)));
    EXPECT_TRUE(limiter.allow("1.2.3.4", t0 + milliseconds(100)));
    EXPECT_FALSE(limiter.allow("1.2.3.4", t0 + milliseconds(100)));
    // A long pause refills to the burst size, not beyond it.
    auto later = t0 + std::chrono::minutes(5);
    int allowed = 0;
    // The time stands still in this loop, so only tokens already in the bucket can pass. Five
    // minutes at 10 per second would be 3000 without the cap.
    while (limiter.allow("1.2.3.4", later)) {
        ++allowed;
    }
    EXPECT_EQ(allowed, 10);
}

TEST(RateLimiter, ZeroRateIsOff) {
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(limiter.allow("1.2.3.4", {}));
    }
}

TEST(RateLimiter, FullTableForgetsIdleClientsButNotBusyOnes) {
    RateLimiter limiter(1, 2);
    auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0));
    // With room for two clients and both buckets spent, a third is refused, since dropping "a" or
    // "b" would hand it a fresh burst. Two seconds later both have refilled, so forgetting one
    // loses nothing.
    EXPECT_FALSE(limiter.allow("c", t0)) << "both tracked clients are still limited";
    EXPECT_TRUE(limiter.allow("c", t0 + std::chrono::seconds(2)));
    EXPECT_FALSE(limiter.allow("c", t0 + std::chrono::seconds(2)));
}

} // namespace
} // namespace reactions
