// Anchoring saved places on lines and finding them again in a newer file, as
// tables of small files. A file is written one node a word: a number is a node
// carrying that line value, "." one carrying none (a picture, an announcement),
// "?" a choice.
#include "src/story/PlaceAnchor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct StoryNode {
    std::optional<std::int32_t> line;
    bool choice = false;
};

std::vector<StoryNode> nodesOf(const std::string& file) {
    std::vector<StoryNode> nodes;
    std::istringstream words(file);
    for (std::string word; words >> word;) {
        if (word == ".") {
            nodes.push_back({});
        } else if (word == "?") {
            nodes.push_back({std::nullopt, true});
        } else {
            nodes.push_back({static_cast<std::int32_t>(std::stoll(word))});
        }
    }
    return nodes;
}

std::optional<story::PlaceAnchor> anchorIn(const std::string& file, std::int64_t index) {
    std::vector<StoryNode> nodes = nodesOf(file);
    return story::anchorAt(index, static_cast<std::int64_t>(nodes.size()),
                           [&](int i) { return nodes[static_cast<size_t>(i)].line; });
}

std::int64_t reanchoredIn(const std::string& file, std::int64_t saved, story::PlaceAnchor anchor) {
    std::vector<StoryNode> nodes = nodesOf(file);
    return story::reanchoredIndex(
        saved, anchor, static_cast<std::int64_t>(nodes.size()),
        [&](int i) { return nodes[static_cast<size_t>(i)].line; },
        [&](int i) { return nodes[static_cast<size_t>(i)].choice; });
}

} // namespace

TEST(PlaceAnchor, APlaceIsAnchoredOnTheLastLineAtOrBeforeIt) {
    struct Case {
        const char* file;
        std::int64_t index;
        std::optional<story::PlaceAnchor> anchor;
    };
    const Case cases[] = {
        {"5 . . 7", 0, story::PlaceAnchor{5, 0}},
        {"5 . . 7", 2, story::PlaceAnchor{5, 2}},
        {"5 . . 7", 3, story::PlaceAnchor{7, 0}},
        {"5 ? 7", 1, story::PlaceAnchor{5, 1}},
        {"0 .", 1, story::PlaceAnchor{0, 1}}, // 0 is a line value like any other
        {"5 .", 6, story::PlaceAnchor{5, 6}}, // past the end: from the last node
        {". . 5", 1, std::nullopt},           // no line before it
        {"5 .", -1, std::nullopt},            // nothing shown yet
        {"", 0, std::nullopt},
        {"-2147483648 2147483647", 0, story::PlaceAnchor{INT32_MIN, 0}},
        {"-2147483648 2147483647 .", 2, story::PlaceAnchor{INT32_MAX, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.file << "\" at " << c.index);
        std::optional<story::PlaceAnchor> anchor = anchorIn(c.file, c.index);
        ASSERT_EQ(anchor.has_value(), c.anchor.has_value());
        if (anchor) {
            EXPECT_EQ(anchor->lineValue, c.anchor->lineValue);
            EXPECT_EQ(anchor->offset, c.anchor->offset);
        }
    }
}

TEST(PlaceAnchor, ASavedPlaceFollowsItsLineIntoTheNewFile) {
    struct Case {
        const char* file; // the new version
        std::int64_t saved;
        story::PlaceAnchor anchor;
        std::int64_t now;
    };
    const Case cases[] = {
        // Its line still where the anchor says: the place stays.
        {"5 . 7 .", 3, {7, 1}, 3},
        // ... even where an earlier node carries the same value.
        {"7 . 7 .", 3, {7, 1}, 3},
        // Lines added before it: the same offset after the line, wherever it went.
        {"1 2 5 . 7 .", 3, {7, 1}, 5},
        {"0 -3 . 4", 1, {-3, 1}, 2},
        // Moved, and carried twice: after the first that carries it.
        {"1 7 . 7 . .", 5, {7, 1}, 2},
        // A node without a line is not line 0.
        {". 0 .", 1, {0, 1}, 2},
        // The line gone: the saved index, within the file.
        {"1 2 3 4", 2, {9, 0}, 2},
        {"1 2 3", 10, {9, 0}, 2},
        {"", 3, {9, 0}, -1},
        {"7 .", 9, {7, 5}, 1},
        // Never on a choice: the reader asks it again on the next tap.
        {"5 . ?", 2, {5, 2}, 1},
        {"8 ? 5 . ?", 1, {5, 2}, 3},
        {"? 5", 0, {9, 0}, -1},
        {"2147483647 . -2147483648", 7, {INT32_MIN, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.file << "\" saved at " << c.saved << " on "
                                        << c.anchor.lineValue << " + " << c.anchor.offset);
        EXPECT_EQ(reanchoredIn(c.file, c.saved, c.anchor), c.now);
    }
}

TEST(PlaceAnchor, EveryPlaceOfAnUnchangedFileStaysWhereItWas) {
    for (const char* file : {"5 . 7 .", "3 3 3", ". . 1 ? 2 . 2", "-1 0 1 ? ."}) {
        std::vector<StoryNode> nodes = nodesOf(file);
        for (std::int64_t index = 0; index < static_cast<std::int64_t>(nodes.size()); ++index) {
            std::optional<story::PlaceAnchor> anchor = anchorIn(file, index);
            if (!anchor) {
                continue;
            }
            std::int64_t expected = nodes[static_cast<size_t>(index)].choice ? index - 1 : index;
            EXPECT_EQ(reanchoredIn(file, index, *anchor), expected) << file << " at " << index;
        }
    }
}
