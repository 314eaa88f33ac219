// The "/current" cache: one render per change shared by readers, a body held by a
// reader never changed under it, and both bounds kept.
#include "services/reactions/StoryCache.h"

#include <gtest/gtest.h>

namespace reactions {
namespace {

TEST(StoryCache, RendersOncePerChangeAndKeepsHeldBodiesIntact) {
    StoryCache cache(16, 1 << 20);
    cache.insert("s", StoryCounts{{1, {1, 0, 0, 0, 0}}});
    auto first = cache.body("s");
    // This compares pointers, not text: a second render with equal content would fail.
    EXPECT_EQ(cache.body("s"), first) << "readers share one body";
    cache.add("s", 1, 0, 1);
    cache.add("s", -2, 4, 1);
    auto second = cache.body("s");
    EXPECT_NE(second, first);
    EXPECT_EQ(*first, R"({"json":{"1":[1,0,0,0,0]}})") << "a held body is not changed";
    EXPECT_EQ(*second, R"({"json":{"-2":[0,0,0,0,1],"1":[2,0,0,0,0]}})");
    EXPECT_EQ(cache.body("s"), second);
    EXPECT_EQ(cache.body("other"), nullptr);
    cache.add("other", 1, 0, 1);
    EXPECT_EQ(cache.body("other"), nullptr) << "uncached stories are loaded, not made up";
}

TEST(StoryCache, StaysWithinItsStoryAndByteBounds) {
    // Each cache has one tight bound and one too loose to matter, so a failure points to the bound
    // at fault.
    StoryCache byCount(3, 1 << 30);
    StoryCache byBytes(1000, 64 * 1024);
    StoryCounts lines;
    for (int line = 0; line < 500; ++line) {
        lines[line] = {line, 0, 0, 0, 0};
    }
    for (int i = 0; i < 20; ++i) {
        std::string story = "s" + std::to_string(i);
        byCount.insert(story, lines);
        byBytes.insert(story, lines);
        // Asking for the body makes the cache render it, so the byte bound is tried with rendered
        // stories and not just inserted counts.
        byBytes.body(story);
    }
    int kept = 0;
    for (int i = 0; i < 20; ++i) {
        // A null body means the story was dropped, so this counts the survivors.
        kept += byCount.body("s" + std::to_string(i)) != nullptr;
    }
    EXPECT_EQ(kept, 3);
    EXPECT_LE(byBytes.bytes(), 64u * 1024 + 64 * 1024) << "one story over the bound at most";
    EXPECT_NE(byBytes.body("s19"), nullptr) << "the story just loaded is kept";
}

TEST(StoryCache, DropsTheStoriesReadLongestAgo) {
    StoryCache cache(8, 1 << 30);
    for (int h = 0; h < 4; ++h) {
        cache.insert("hot" + std::to_string(h), StoryCounts{{1, {1, 0, 0, 0, 0}}});
    }
    // Four stories read all the time; a flood of stories read once goes by them.
    for (int i = 0; i < 200; ++i) {
        for (int h = 0; h < 4; ++h) {
            ASSERT_NE(cache.body("hot" + std::to_string(h)), nullptr) << h << " after " << i;
        }
        cache.insert("flood" + std::to_string(i), StoryCounts{});
    }
    EXPECT_EQ(cache.body("flood195"), nullptr) << "the oldest of the flood went first";
    EXPECT_NE(cache.body("flood199"), nullptr);
}

} // namespace
} // namespace reactions
