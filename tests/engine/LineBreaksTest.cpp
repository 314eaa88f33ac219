// Where a line may end, written as '|' between the pieces of each text: words
// of the scripts that write no spaces found by the dictionary, Korean words
// kept whole, Latin as UAX #14 has it, and no sequence (emoji, a letter with
// its marks) ever cut.
#include "engine/text/LineBreaks.h"
#include "engine/text/TextClusters.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The text with a '|' after every character a line may end after, the last excepted.
std::string marked(const std::string& text) {
    std::u32string chars = decodeUtf8(text);
    std::vector<uint8_t> breaks = lineBreakOpportunities(chars, textClusterStarts(chars));
    std::u32string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        out += chars[i];
        if (breaks[i] && i + 1 < chars.size()) {
            out += U'|';
        }
    }
    return encodeUtf8(out);
}

TEST(LineBreaks, BreakOnlyWhereTheScriptAllows) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        // Dictionary words: never inside one, never after a leading vowel (ไ).
        {"Thai", "กัน|ไหม|ครับ"},
        {"Thai", "ภาษา|ไทย|ง่าย|นิด|เดียว"},
        {"Lao", "ສະບາຍດີ|ບໍ່"},
        {"Khmer", "ខ្ញុំ|ស្រលាញ់|ភាសាខ្មែរ|ណាស់"},
        {"Burmese", "ကျွန်တော်|မြန်မာ|စကားပြော|တတ်|ပါ|တယ်"},
        // Korean: at spaces and punctuation, never between a word's syllables.
        {"Korean", "안녕하세요 |반갑습니다"},
        {"Korean", "한국어|(Korean)|입니다 |100원"},
        {"Korean jamo", "ㅋㅋㅋ |진짜?"},
        {"Korean with Hanja", "韓國語를 |배워요"},
        // Chinese and Japanese: between characters, punctuation kept with the one before.
        {"Japanese", "日|本|語|の|文|章|で|す。"},
        {"Chinese", "你|好，|世|界！"},
        {"Latin", "Hello, |world-|wide |web |3.14 |e.g. |don't"},
        {"Vietnamese", "Xin |chào |thế |giới"},
        {"Hebrew", "שלום |עולם"},
        {"Arabic", "مرحبا |بالعالم"},
        {"Devanagari", "नमस्ते |दुनिया"},
        {"emoji", "a|👨‍👩‍👧|b |🇫🇷|🇩🇪 |👍🏽|👍🏽"},
    };
    for (const Case& c : cases) {
        std::string text = c.expected;
        std::erase(text, '|');
        EXPECT_EQ(marked(text), c.expected) << c.script;
    }
}

TEST(LineBreaks, OddCharactersBreakAsTheReplacementCharacter) {
    // U+FFFF, a lone surrogate and a value past U+10FFFF can reach the layout
    // from a text decoded elsewhere; each is one character with its own place.
    std::u32string text = U"a \uFFFF b";
    text += static_cast<char32_t>(0xD800);
    text += static_cast<char32_t>(0x110000);
    std::vector<uint8_t> breaks =
        lineBreakOpportunities(text, std::vector<uint8_t>(text.size(), 1));
    ASSERT_EQ(breaks.size(), text.size());
    EXPECT_EQ(breaks[1], 1);
    EXPECT_EQ(breaks.back(), 1);
    EXPECT_TRUE(lineBreakOpportunities(U"", {}).empty());
}

} // namespace
