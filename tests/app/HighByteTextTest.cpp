// The story and settings parsers on bytes 0x80 to 0xFF, where plain char is
// signed on x86-64 and unsigned on arm64: a comparison such as c <= ' ' or a
// table lookup by char would take such a byte for a blank, a digit or a
// control character on one of them. Every test here runs on both.
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"
#include "engine/text/Normalization.h"
#include "src/reader/StoryScript.h"
#include "src/story/EmojiMarkup.h"
#include "src/story/LineValue.h"
#include "src/story/StoryId.h"
#include "src/story/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string byteText(unsigned byte) {
    return std::string(1, static_cast<char>(byte));
}

// Every code point from U+0080 to U+07FF and a few longer ones: all lead bytes
// C2 to F4 and all continuation bytes 80 to BF.
std::string highUtf8() {
    std::string text;
    for (unsigned c = 0x80; c < 0x800; ++c) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text + "\xe0\xa0\x80\xe6\x97\xa5\xef\xbf\xbd\xf0\x9f\x98\x80\xf4\x8f\xbf\xbd";
}

} // namespace

TEST(HighByteText, NoHighByteIsABlankASignADigitOrAnIdCharacterOrASeparator) {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const std::string b = byteText(byte);
        EXPECT_EQ(story::lineValueOf(b + "12"), 0) << "not a leading blank or sign";
        EXPECT_EQ(story::lineValueOf("12" + b + "3"), 12) << "the digits end at it";
        EXPECT_FALSE(story::exactLineValue(b + "12"));
        EXPECT_FALSE(story::exactLineValue("12" + b));
        EXPECT_FALSE(story::isValidStoryId("story" + b));
        EXPECT_FALSE(story::isEmojiName("smile" + b));
        EXPECT_FALSE(StoryScript::scriptPath("story" + b, "story.json"));
        // File names may hold any such byte; it is kept, never taken for a separator.
        EXPECT_EQ(StoryScript::scriptPath("lantern_path", "branch" + b + ".json"),
                  "stories/lantern_path/branch" + b + ".json");
        // Alone, no byte of this range is a whole UTF-8 character.
        EXPECT_EQ(story::firstInvalidUtf8("ok" + b), 2u);
    }
    EXPECT_EQ(story::firstInvalidUtf8(highUtf8()), std::nullopt);
}

TEST(HighByteText, ScriptTextsKeepTheirBytesAndMarksAroundThem) {
    const std::string message = "\xc3\x87"
                                "a va? {smile}\xe6\x97\xa5\xf0\x9f\x98\x80 " +
                                highUtf8();
    StoryScript script;
    ASSERT_EQ(script.loadFromText(R"([{"type":"text","id":1,"name":"Zo\u00eb","message":")" +
                                  message + R"(","lineValue":"\u0661\u0662"}])"),
              ScriptLoadStatus::Ok);
    ScriptNode node = script.node(0);
    EXPECT_EQ(node.name, "Zo\xc3\xab");
    // Shown texts are read in NFC: the combining marks among the high
    // characters are put in canonical order and the singletons (U+0340,
    // U+0374, ...) mapped; every other byte is as written.
    EXPECT_EQ(node.message, engine::toNfc(message));
    EXPECT_NE(node.message, message);
    EXPECT_EQ(node.message.substr(0, message.find("\xcc\x80")),
              message.substr(0, message.find("\xcc\x80")));
    EXPECT_EQ(script.messageLength(0), node.message.size());
    EXPECT_EQ(node.lineValue, 0) << "Arabic-Indic digits are not the format's digits";
    story::EmojiMarkup marks = story::scanEmojiMarkup(node.message);
    ASSERT_EQ(marks.marks.size(), 1u);
    EXPECT_EQ(marks.marks[0].name, "smile");
    EXPECT_EQ(marks.marks[0].begin, message.find('{'));
}

TEST(HighByteText, SettingsWithHighBytesInKeysAndValuesReadBackAsWritten) {
    const std::string value = highUtf8();
    engine::ValueDictionary dictionary;
    dictionary.set("cl\xc3\xa9_" + value.substr(0, 40), value);
    dictionary.set("plain", "\xe6\x97\xa5 & <\xc3\xa9>");
    const std::string xml = engine::writePropertyList(engine::Value(dictionary));
    std::optional<engine::Value> parsed = engine::parsePropertyList(xml);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, engine::Value(dictionary));

    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-high-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/settings.plist";
    engine::Settings& settings = engine::Settings::instance();
    settings.reset();
    settings.load(path);
    settings.setString("firstStory", value);
    settings.setString("\xc3\xa9t\xc3\xa9", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    ASSERT_TRUE(settings.flush());
    settings.reset();
    settings.load(path);
    EXPECT_EQ(settings.getString("firstStory", ""), value);
    EXPECT_EQ(settings.getString("\xc3\xa9t\xc3\xa9", ""), "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    settings.reset();
    std::filesystem::remove_all(pattern);
}
