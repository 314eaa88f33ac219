// Story list reading: document order, skipped stories and empty fallbacks.
#include "src/core/StoryList.h"

#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

TEST(StoryList, ReadsStoriesInDocumentOrderAndSkipsUnsafeOnes) {
    engine::FileSystem::instance().setSearchPaths({VELMORA_TEST_FIXTURES "/app/content"});
    std::vector<StoryInfo> stories = readStoryList();
    engine::FileSystem::instance().reset();

    ASSERT_EQ(stories.size(), 2u) << "no namespace and '../etc' are skipped";
    EXPECT_EQ(stories[0].id, "tiny");
    EXPECT_EQ(stories[0].title, "Tiny");
    EXPECT_EQ(stories[0].author, "Ann");
    EXPECT_EQ(stories[0].tags, (std::vector<std::string>{"Drama", "Horror"}));
    EXPECT_EQ(stories[1].id, "broken");
    EXPECT_EQ(stories[1].title, "") << "missing title is empty text";
    EXPECT_EQ(stories[1].author, "");
    EXPECT_EQ(stories[1].tags, (std::vector<std::string>{"Horror", "drama"}))
        << "non-string tags are left out";
}

TEST(StoryList, AnythingButAnArrayIsAnEmptyList) {
    engine::FileSystem::instance().setSearchPaths({VELMORA_TEST_FIXTURES "/app/nowhere"});
    EXPECT_TRUE(readStoryList().empty()) << "missing file";
    engine::FileSystem::instance().reset();
    for (const char* text : {"", "[{", "{\"namespace\":\"a\"}", "17", "[[[[[[[[", "null"}) {
        EXPECT_TRUE(parseStoryList(text).empty()) << text;
    }
}

TEST(StoryList, StoryEntriesOfTheWrongShapeAreSkippedOrDefaulted) {
    auto stories = parseStoryList(R"([
        5, "x", {"namespace": 7}, {"namespace": ""},
        {"namespace": "a", "title": 3, "author": ["b"], "tags": "Drama"},
        {"namespace": "b", "tags": []}
    ])");
    ASSERT_EQ(stories.size(), 2u);
    EXPECT_EQ(stories[0].id, "a");
    EXPECT_EQ(stories[0].title, "");
    EXPECT_EQ(stories[0].author, "");
    EXPECT_TRUE(stories[0].tags.empty());
    EXPECT_EQ(stories[1].id, "b");
}
