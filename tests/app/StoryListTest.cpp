// Story list reading: document order, skipped stories and empty fallbacks.
#include "src/core/StoryList.h"

#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

// Checks how the story list's JSON becomes StoryInfo entries, both from fixture files and from
// text passed straight to the parser. An entry needs a usable namespace to be listed, while a bad
// title, author or tag only falls back to empty.
TEST(StoryList, ReadsStoriesInDocumentOrderAndSkipsUnsafeOnes) {
    engine::FileSystem::instance().setSearchPaths({VELMORA_TEST_FIXTURES "/app/content"});
    std::vector<StoryInfo> stories = readStoryList();
    // The reset comes before the first ASSERT, which returns on failure and would leave the shared
    // search paths set for later tests.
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
    // Of six entries the number, the string, the numeric namespace and the empty namespace drop
    // out, leaving a and b.
    ASSERT_EQ(stories.size(), 2u);
    EXPECT_EQ(stories[0].id, "a");
    EXPECT_EQ(stories[0].title, "");
    EXPECT_EQ(stories[0].author, "");
    // A bare string is not taken as a list of one tag.
    EXPECT_TRUE(stories[0].tags.empty());
    EXPECT_EQ(stories[1].id, "b");
}

TEST(StoryList, TitlesAndAuthorsAreReadInNfcAndTagsAsWritten) {
    // Decomposed Vietnamese and Korean jamo become the precomposed characters;
    // tags and the namespace are compared byte for byte and stay as written.
    std::vector<StoryInfo> stories = parseStoryList(
        "[{\"namespace\": \"viet\", \"title\": \"Vie\xcc\x82\xcc\xa3t\", \"author\": "
        "\"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab\", \"tags\": [\"Tr\xc6\xb0\xcc\x80ng\"]}]");
    ASSERT_EQ(stories.size(), 1u);
    EXPECT_EQ(stories[0].title, "Vi\xe1\xbb\x87t");
    EXPECT_EQ(stories[0].author, "\xed\x95\x9c");
    EXPECT_EQ(stories[0].tags, (std::vector<std::string>{"Tr\xc6\xb0\xcc\x80ng"}));
}
