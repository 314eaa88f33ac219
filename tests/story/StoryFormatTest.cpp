// The story format's rules on their own: the shared tables of ids, line values
// and branch names, node kinds, emoji markup and UTF-8.
#include "src/story/EmojiMarkup.h"
#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"
#include "src/story/ScriptFiles.h"
#include "src/story/StoryId.h"
#include "src/story/TextEncoding.h"
#include "tests/story/FormatCases.h"

#include <gtest/gtest.h>

namespace {

// Quotes a case's text for failure messages, so that an empty string or a trailing space can be
// seen. The loop variable is unsigned because a UTF-8 byte such as 0xc3 could be negative as a
// plain char and be taken for a control character.
std::string shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        out += c < 0x20 ? "\\x" + std::to_string(c) : std::string(1, static_cast<char>(c));
    }
    return '"' + out + '"';
}

TEST(StoryFormat, StoryIds) {
    for (const auto& [id, valid] : formatcases::STORY_IDS) {
        EXPECT_EQ(story::isValidStoryId(id), valid) << shown(id);
    }
}

TEST(StoryFormat, LineValuesExactAndAsTheReaderReadsThem) {
    for (const auto& [text, exact, reader] : formatcases::LINE_VALUES) {
        // The two functions differ on purpose: for "12abc" the exact one refuses while the reader
        // keeps 12, and for "2147483648" the reader stops at 2147483647.
        EXPECT_EQ(story::exactLineValue(text), exact) << shown(text);
        EXPECT_EQ(story::lineValueOf(text), reader) << shown(text);
        // Whatever the exact parser accepts must also pass the range check; refused texts have no
        // number to check.
        if (exact) {
            EXPECT_TRUE(story::isLineValue(*exact));
        }
    }
    EXPECT_TRUE(story::isLineValue(-1));
    EXPECT_FALSE(story::isLineValue(story::LINE_VALUE_MAX + 1));
    EXPECT_FALSE(story::isLineValue(story::LINE_VALUE_MIN - 1));
}

TEST(StoryFormat, BranchFileNamesAndPaths) {
    for (const auto& [name, valid] : formatcases::BRANCH_FILES) {
        EXPECT_EQ(story::isValidStoryFileName(name), valid) << shown(name);
        // "tiny" is a valid id, so whether a path comes back depends on the name alone and must
        // agree with the name check.
        EXPECT_EQ(story::storyFilePath("tiny", name).has_value(), valid) << shown(name);
    }
    EXPECT_EQ(story::storyFilePath("tiny", "left.json"), "stories/tiny/left.json");
    // The reverse case: the file name is fine, but an id of 65 characters is one too long, so no
    // path is built.
    EXPECT_FALSE(story::storyFilePath(std::string(65, 'a'), "story.json"));
}

TEST(StoryFormat, NodeKindsByTypeWord) {
    using story::NodeKind;
    // The last three words match no kind exactly and fall back to Text; "Choice" shows that the
    // match is case-sensitive.
    const std::pair<const char*, NodeKind> cases[] = {
        {"text", NodeKind::Text},
        {"image", NodeKind::Image},
        {"announcement", NodeKind::Announcement},
        {"choice", NodeKind::Choice},
        {"narration", NodeKind::Text},
        {"Choice", NodeKind::Text},
        {"", NodeKind::Text},
    };
    for (auto [word, kind] : cases) {
        EXPECT_EQ(story::nodeKindOf(word), kind) << word;
    }
    // Each kind must survive the trip to its word and back. A wrong word would fall back to Text
    // and fail here for the other three kinds.
    for (NodeKind kind :
         {NodeKind::Text, NodeKind::Image, NodeKind::Announcement, NodeKind::Choice}) {
        EXPECT_EQ(story::nodeKindOf(story::typeWordOf(kind)), kind);
    }
    EXPECT_TRUE(story::readsLineValue(NodeKind::Text));
    EXPECT_FALSE(story::readsLineValue(NodeKind::Image));
    EXPECT_FALSE(story::rulesOf(NodeKind::Announcement).readsSpeaker);
    EXPECT_EQ(story::rulesOf(NodeKind::Choice).message, story::MessageUse::None);
}

TEST(StoryFormat, EmojiMarksFirstOpenThenFirstClose) {
    const std::string text = "a {smile} b {{x}} c {oops";
    const story::EmojiMarkup markup = story::scanEmojiMarkup(text);
    ASSERT_EQ(markup.marks.size(), 2u);
    EXPECT_EQ(markup.marks[0].name, "smile");
    // end is one past the closing brace: the mark runs from 2 to 9, so substr takes 7 characters,
    // both braces included.
    EXPECT_EQ(text.substr(markup.marks[0].begin, markup.marks[0].end - markup.marks[0].begin),
              "{smile}");
    EXPECT_EQ(markup.marks[1].name, "{x"); // the inner "{" is part of the name
    EXPECT_TRUE(markup.unclosedBrace);
    // A closing brace with nothing open is plain text, and "{}" still counts as a mark, with an
    // empty name.
    EXPECT_FALSE(story::scanEmojiMarkup("}{}").unclosedBrace);
    EXPECT_EQ(story::scanEmojiMarkup("}{}").marks.at(0).name, "");

    EXPECT_TRUE(story::isEmojiName("heart_eyes-2"));
    // The scanner can return names such as "" and "{x", so this separate check decides which may
    // be used. It also refuses "../x", which would lead out of the picture folder.
    for (const char* name : {"", "{x", "../x", "a b", "caf\xc3\xa9"}) {
        EXPECT_FALSE(story::isEmojiName(name)) << name;
    }
    EXPECT_EQ(story::emojiPicturePath("fire"), "emoji_64/fire.png");
}

TEST(StoryFormat, Utf8WellFormedness) {
    // The offset is where the bad sequence starts, not the byte that broke it: "a\xc3(" gives 1,
    // although the "(" at 2 is what fails to continue it. A NUL byte is well formed.
    const std::pair<std::string, std::optional<std::size_t>> cases[] = {
        {"plain", std::nullopt},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xa5", std::nullopt},
        {"ok\xff", 2},
        {"\xc3", 0},             // cut short
        {"a\xc3(", 1},           // bad continuation
        {"\xc0\xaf", 0},         // overlong '/'
        {"\xe0\x80\xaf", 0},     // overlong
        {"\xed\xa0\x80", 0},     // a surrogate
        {"\xf4\x90\x80\x80", 0}, // past U+10FFFF
        {"x\xe2\x82", 1},        // cut short at the end
        {"\x80", 0},             // a lone continuation byte
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& [text, offset] : cases) {
        EXPECT_EQ(story::firstInvalidUtf8(text), offset) << shown(text);
    }
}

} // namespace
