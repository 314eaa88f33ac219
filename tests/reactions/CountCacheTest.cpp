// The per-instance cache: rows applied in any order keep each line's newest version,
// a row committed while the story is being read is not lost, and nothing is served
// while the cache is disabled (notifications may have been missed).
#include "services/reactions/CountCache.h"

#include <gtest/gtest.h>

namespace reactions {
namespace {

CountRow row(const char* story, std::int32_t line, std::int64_t version, std::int64_t first) {
    return CountRow{story, line, version, {first, 0, 0, 0, 0}};
}

std::string bodyOf(CountCache& cache, const char* story) {
    auto body = cache.body(story);
    return body ? *body : "miss";
}

TEST(CountCache, KeepsTheNewestVersionOfEachLineWhateverTheOrder) {
    CountCache cache(8);
    cache.enable();
    auto ticket = cache.beginLoad("s");
    // A commit heard while the read is under way, newer than what the read returns.
    cache.apply({row("s", 1, 3, 30)});
    auto body = cache.finishLoad("s", ticket, {row("s", 1, 2, 20), row("s", -4, 1, 1)});
    EXPECT_EQ(*body, R"({"json":{"-4":[1,0,0,0,0],"1":[30,0,0,0,0]}})");
    cache.apply({row("s", 1, 2, 20), row("s", 5, 1, 7), row("other", 1, 9, 9)});
    EXPECT_EQ(bodyOf(cache, "s"),
              R"({"json":{"-4":[1,0,0,0,0],"1":[30,0,0,0,0],"5":[7,0,0,0,0]}})");
    // Stories neither cached nor loading are not kept.
    EXPECT_EQ(bodyOf(cache, "other"), "miss");
}

TEST(CountCache, ServesNothingWhileDisabledAndDropsLoadsThatSpanIt) {
    CountCache cache(8);
    auto ticket = cache.beginLoad("s");
    EXPECT_EQ(*cache.finishLoad("s", ticket, {row("s", 1, 1, 1)}), R"({"json":{"1":[1,0,0,0,0]}})");
    EXPECT_EQ(bodyOf(cache, "s"), "miss");

    cache.enable();
    ticket = cache.beginLoad("s");
    cache.disable();
    cache.enable();
    // The read began before the gap: its result is answered but not kept.
    EXPECT_EQ(*cache.finishLoad("s", ticket, {row("s", 1, 1, 1)}), R"({"json":{"1":[1,0,0,0,0]}})");
    EXPECT_EQ(bodyOf(cache, "s"), "miss");
}

TEST(CountCache, StaysWithinItsStoryLimit) {
    CountCache cache(2);
    cache.enable();
    for (const char* story : {"a", "b", "c"}) {
        cache.finishLoad(story, cache.beginLoad(story), {});
    }
    int cached = 0;
    for (const char* story : {"a", "b", "c"}) {
        cached += bodyOf(cache, story) != "miss";
    }
    EXPECT_EQ(cached, 2);
}

TEST(CountRows, ParsesPayloadsAndSkipsMalformedRows) {
    auto rows = parseCountRows("s 1 4 1 2 3 4 5\n"
                               "bad story 1 1 0 0 0 0 0\n"
                               "s 2 1 1 2 3 4\n"
                               "s 3 1 1 2 3 4 5 6\n"
                               "s 4 1 -1 0 0 0 0\n"
                               "t -7 2 0 0 0 0 9");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].story, "s");
    EXPECT_EQ(rows[0].version, 4);
    EXPECT_EQ(rows[0].counts, (EmojiCounts{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows[1].line, -7);
    EXPECT_EQ(rows[1].counts[4], 9);
}

} // namespace
} // namespace reactions
