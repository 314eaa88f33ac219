// Tag index: one colour per distinct tag in order of first appearance, "All"
// always present with its own colour.
#include "src/core/TagIndex.h"

#include <gtest/gtest.h>

namespace {

// Checks how tags are turned into a list of names and a map of colours. The names keep the order
// of first appearance, which also picks each tag's palette slot, while the map sorts its keys and
// holds "All" in addition. Most tests go through build(), and the last one reads tags from JSON
// text to show that stories left out of the list still take up slots.
struct Index {
    std::vector<std::string> names;
    TagColorMap colors;
};

Index build(std::vector<std::vector<std::string>> tagsPerStory) {
    std::vector<StoryInfo> stories;
    for (auto& tags : tagsPerStory) {
        // Ids run s0, s1 and so on, with title and author left empty, since these tests look only
        // at tags.
        stories.push_back({"s" + std::to_string(stories.size()), "", "", std::move(tags)});
    }
    Index index;
    populateTagIndex(stories, index.names, index.colors);
    return index;
}

} // namespace

TEST(TagIndex, AnEmptyListHoldsAllAlone) {
    Index index = build({});
    EXPECT_TRUE(index.names.empty());
    ASSERT_EQ(index.colors.size(), 1u);
    EXPECT_EQ(index.colors.at("All"), (engine::Color3B{255, 0, 126}));
}

TEST(TagIndex, RepeatedTagsShareOneColourAndCaseMatters) {
    Index index = build({{"Drama", "Horror", "Drama"}, {"horror", "Horror"}, {}});
    // Drama appears twice in one story and Horror in two, yet each takes one slot. "horror" is a
    // tag of its own and takes the third.
    EXPECT_EQ(index.names, (std::vector<std::string>{"Drama", "Horror", "horror"}));
    EXPECT_EQ(index.colors.at("Drama"), TAG_COLORS[0]);
    EXPECT_EQ(index.colors.at("Horror"), TAG_COLORS[1]);
    EXPECT_EQ(index.colors.at("horror"), TAG_COLORS[2]);
    std::vector<std::string> keys;
    for (const auto& [key, color] : index.colors) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"All", "Drama", "Horror", "horror"}))
        << "the picker lists keys in byte order";
}

TEST(TagIndex, AStoryTaggedAllUsesUpAColourButKeepsAllsOwn) {
    Index index = build({{"All", "Drama"}});
    EXPECT_EQ(index.names, (std::vector<std::string>{"All", "Drama"}));
    // Two entries, not three: the story's "All" and the built-in one share a key. The tag still
    // used slot 0, which pushes Drama to slot 1.
    EXPECT_EQ(index.colors.size(), 2u);
    EXPECT_EQ(index.colors.at("All"), ALL_TAG_COLOR);
    EXPECT_EQ(index.colors.at("Drama"), TAG_COLORS[1]);
}

TEST(TagIndex, PastTheSixteenthTagThePaletteStartsOver) {
    std::vector<std::string> tags;
    for (int i = 0; i < 18; ++i) {
        // Gives t100 to t117, so the number minus 100 is the palette slot before wrapping.
        tags.push_back("t" + std::to_string(100 + i));
    }
    Index index = build({tags});
    EXPECT_EQ(index.colors.at("t115"), ALL_TAG_COLOR) << "16th tag shares All's colour";
    // Slot 16 wraps to 16 % 16 = 0.
    EXPECT_EQ(index.colors.at("t116"), TAG_COLORS[0]);
    EXPECT_EQ(index.colors.at("t117"), TAG_COLORS[1]);
    // 18 tags and "All".
    EXPECT_EQ(index.colors.size(), 19u);
}

TEST(TagIndex, RefusedStoriesKeepTheirTagsSoLaterTagsKeepTheirColours) {
    // The second story's id climbs out of the story folder: it is not listed,
    // but its tags still come in document order.
    const char* list = R"([
        {"namespace": "one", "tags": ["Drama"]},
        {"namespace": "../two", "tags": ["Hidden", "Drama"]},
        {"namespace": 7, "tags": ["Numbered"]},
        {"namespace": "three", "tags": ["Horror"]}
    ])";
    // Only "one" and "three" are listed, but parseStoryListTags below reads the tags of all four
    // entries.
    ASSERT_EQ(parseStoryList(list).size(), 2u);
    Index index;
    populateTagIndex(parseStoryListTags(list), index.names, index.colors);
    EXPECT_EQ(index.names, (std::vector<std::string>{"Drama", "Hidden", "Numbered", "Horror"}));
    // Drama, Hidden and Numbered hold slots 0 to 2. Dropping the refused stories' tags would move
    // Horror to slot 1.
    EXPECT_EQ(index.colors.at("Horror"), TAG_COLORS[3]);
}
