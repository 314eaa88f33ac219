// Text in other scripts: paragraph direction and reordering, joining and
// clusters from shaping, line breaks where the script allows, faces from the
// fallback chain, colour emoji as one picture, and letter indices that stay in
// logical order. Small labels, checked by layout and by their pixels.
#include "engine/platform/FileSystem.h"
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontChain.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The app's own face (Comfortaa): Latin only, so every other script comes from the chain.
const char* const FONT = "fonts/MuseoSansRounded-900.ttf";

class TextScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setContentScaleFactor(1);
        FileSystem::instance().setSearchPaths({VELMORA_CONTENT_DIR});
        FontChain::instance().reset();
    }
    void TearDown() override {
        FileSystem::instance().reset();
        FontChain::instance().reset();
        Director::reset();
    }

    static float x(Label& label, int index) { return label.letterAt(index)->positionX(); }

    static bool haveEmojiFace() {
        Ref<Label> probe = Label::create("\xf0\x9f\x98\x80", FONT, 20); // U+1F600
        return probe->missingGlyphs() == 0;
    }

    // The label drawn at one pixel per unit on a transparent frame.
    static Image draw(Label& label) {
        Renderer renderer;
        Size size = label.contentSize();
        int w = static_cast<int>(size.width) + 4, h = static_cast<int>(size.height) + 4;
        renderer.beginFrame(w, h, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(static_cast<float>(w), static_cast<float>(h)));
        label.setAnchorPoint(Vec2(0, 0));
        label.setPosition(2, 2);
        label.visit(renderer, DrawContext{});
        return renderer.frameBuffer();
    }

    // Columns [from, to) of the frame that hold ink; columns past its width have none.
    static int inkColumns(const Image& frame, int from, int to) {
        to = std::min(to, frame.width());
        int columns = 0;
        for (int px = from; px < to; ++px) {
            bool ink = false;
            for (int py = 0; py < frame.height() && !ink; ++py) {
                ink = pixel::alpha(frame.pixel(px, py)) > 64;
            }
            columns += ink ? 1 : 0;
        }
        return columns;
    }
};

} // namespace

TEST_F(TextScriptsTest, EveryScriptOfTheChainDrawsWithNoEmptyBox) {
    struct Case {
        const char* text;
        TextDirection direction;
    };
    const Case cases[] = {
        {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", TextDirection::RightToLeft}, // shalom
        {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", TextDirection::RightToLeft}, // salaam
        {"\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
         TextDirection::LeftToRight}, // namaste
        {"\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5",
         TextDirection::LeftToRight}, // sawasdee
        {"ok \xe2\x9c\x93 \xe2\x98\x85 \xe2\x86\x92",
         TextDirection::LeftToRight}, // check, star, arrow
        {"hello\n\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", TextDirection::Mixed},
        {"123 !", TextDirection::LeftToRight}, // no letters: no direction of its own
    };
    for (const Case& c : cases) {
        Ref<Label> label = Label::create(c.text, FONT, 24);
        EXPECT_EQ(label->missingGlyphs(), 0) << c.text;
        EXPECT_EQ(label->direction(), c.direction) << c.text;
        EXPECT_GT(inkColumns(draw(*label), 0, 400), 5) << c.text;
    }
    Ref<Label> none = Label::create("a\xf4\x8f\xbf\xbd"
                                    "b",
                                    FONT, 24); // U+10FFFD: no face has it
    EXPECT_EQ(none->missingGlyphs(), 1);
}

TEST_F(TextScriptsTest, RightToLeftTextReadsFromTheRightWithNumbersAndLatinInOrder) {
    // "shalom 123 world": in a right-to-left paragraph the Hebrew word stands at
    // the right, then 123 and the English word to its left, each read left to right.
    Ref<Label> label = Label::create("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 123 world", FONT, 24);
    EXPECT_EQ(label->direction(), TextDirection::RightToLeft);
    EXPECT_GT(x(*label, 0), x(*label, 3)) << "Hebrew letters run right to left";
    EXPECT_GT(x(*label, 3), x(*label, 7)) << "the number stands left of the Hebrew";
    EXPECT_LT(x(*label, 5), x(*label, 6)) << "1 2 3 read left to right";
    EXPECT_LT(x(*label, 5), x(*label, 7));
    EXPECT_GT(x(*label, 5), x(*label, 13)) << "the English word stands left of the number";
    EXPECT_LT(x(*label, 9), x(*label, 13)) << "w o r l d read left to right";

    // The same words in an English sentence keep their logical order.
    Ref<Label> english = Label::create("world 123 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", FONT, 24);
    EXPECT_EQ(english->direction(), TextDirection::LeftToRight);
    EXPECT_LT(x(*english, 0), x(*english, 6));
    EXPECT_LT(x(*english, 8), x(*english, 10));
    EXPECT_GT(x(*english, 10), x(*english, 13)) << "the Hebrew word still runs right to left";
}

TEST_F(TextScriptsTest, ARightToLeftParagraphAlignsToItsStartSide) {
    // Left alignment means the start side: a short Hebrew line goes right, a
    // short English line left, in the same label.
    Ref<Label> label = Label::create("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\nhello there, friend\nhi",
                                     FONT, 24, 0, TextHAlignment::Left);
    float width = label->contentSize().width;
    EXPECT_GT(x(*label, 0), width * 0.75f) << "Hebrew at the right edge";
    EXPECT_LT(x(*label, 25), width * 0.25f) << "English at the left edge";
}

TEST_F(TextScriptsTest, ArabicLettersJoin) {
    // Seen alone each letter takes its isolated form; in a word they join, so
    // the glyphs differ and the word is narrower than its letters laid side by side.
    const std::string letters[] = {"\xd8\xb3", "\xd9\x84", "\xd9\x85"}; // seen, lam, meem
    Ref<Label> word = Label::create(letters[0] + letters[1] + letters[2], FONT, 30);
    float apart = 0;
    for (const std::string& letter : letters) {
        apart += Label::create(letter, FONT, 30)->contentSize().width;
    }
    EXPECT_LT(word->contentSize().width, apart - 4);
    // The joined word is one stroke: no empty column between its letters.
    Image frame = draw(*word);
    int inked = inkColumns(frame, 2, 2 + static_cast<int>(word->contentSize().width));
    EXPECT_GT(inked, static_cast<int>(word->contentSize().width) * 8 / 10);
}

TEST_F(TextScriptsTest, ClustersStayWholeAtANarrowWidth) {
    // Devanagari "kshi" (a conjunct with a vowel sign drawn before it) and Thai
    // syllables with marks above: at a width of one letter the lines break only
    // between clusters, never before a mark or inside the conjunct.
    struct Case {
        const char* text;
        std::vector<int> clusterStarts; // the characters that may begin a line
    };
    const Case cases[] = {
        {"\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xbf\xe0\xa4\x95", {0, 4}}, // ksh-i ka
        {"\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5",
         {0, 1, 3, 4}}, // sa, wo-mai-han-akat, sa, do-sara-ii
    };
    for (const Case& c : cases) {
        Ref<Label> label = Label::create(c.text, FONT, 24, 1);
        EXPECT_EQ(label->missingGlyphs(), 0) << c.text;
        EXPECT_EQ(label->lineCount(), static_cast<int>(c.clusterStarts.size())) << c.text;
        std::u32string chars = decodeUtf8(c.text);
        for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
            bool starts = std::find(c.clusterStarts.begin(), c.clusterStarts.end(), i) !=
                          c.clusterStarts.end();
            if (!starts) {
                EXPECT_EQ(label->letterAt(i)->positionY(), label->letterAt(i - 1)->positionY())
                    << c.text << " character " << i << " stays on its cluster's line";
            }
        }
    }
    // The conjunct forms: fewer pictures than characters, the vowel sign drawn left of its
    // consonants.
    Ref<Label> kshi = Label::create("\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xbf", FONT, 30);
    Ref<Label> ka = Label::create("\xe0\xa4\x95", FONT, 30);
    EXPECT_LT(kshi->contentSize().width, 3 * ka->contentSize().width);
}

TEST_F(TextScriptsTest, JapaneseBreaksBetweenCharactersWithoutSpaces) {
    // Line breaking does not need a face: without a CJK face on the machine the
    // characters are empty boxes, but they still wrap between characters.
    const char* text = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\xe7\xab\xa0"
                       "\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82"; // nihongo no bunshou desu.
    float one = Label::create("\xe6\x97\xa5", FONT, 24)->contentSize().width;
    Ref<Label> label = Label::create(text, FONT, 24, one * 3.5f);
    EXPECT_EQ(label->lineCount(), 3);
    EXPECT_LE(label->contentSize().width, one * 3.5f);
    EXPECT_EQ(label->letterAt(8)->positionY(), label->letterAt(7)->positionY())
        << "the full stop never begins a line";
    Ref<Label> latin = Label::create("nospacesatallinthisword", FONT, 24, 200);
    EXPECT_GT(latin->lineCount(), 1) << "a long Latin word still breaks between letters";
    if (label->missingGlyphs() != 0) {
        GTEST_SKIP() << "no Japanese face on this machine (scripts/setup installs fonts-vlgothic)";
    }
    // With a system face the characters draw: ink on each of the three lines.
    Image frame = draw(*label);
    const int lineRows = frame.height() / 3;
    for (int line = 0; line < 3; ++line) {
        int ink = 0;
        for (int y = line * lineRows; y < (line + 1) * lineRows; ++y) {
            for (int px = 0; px < frame.width(); ++px) {
                ink += pixel::alpha(frame.pixel(px, y)) > 64 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 100) << "line " << line;
    }
}

TEST_F(TextScriptsTest, EmojiSequencesAreOnePictureInColour) {
    if (!haveEmojiFace()) {
        GTEST_SKIP() << "no colour emoji face (fonts-noto-color-emoji) on this machine";
    }
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"grin", "\xf0\x9f\x98\x80"},
        {"family", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"},
        {"flag", "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"},
        {"keycap", "1\xef\xb8\x8f\xe2\x83\xa3"},
        {"skin tone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"},
    };
    const float single = Label::create(cases[0].text, FONT, 28)->contentSize().width;
    for (const Case& c : cases) {
        Ref<Label> label = Label::create(c.text, FONT, 28);
        label->setTextColor(Color4B(255, 0, 0, 255)); // tints text glyphs only
        EXPECT_EQ(label->missingGlyphs(), 0) << c.name;
        EXPECT_NEAR(label->contentSize().width, single, 1) << c.name << ": one picture wide";
        Image frame = draw(*label);
        int untinted = 0;
        for (uint32_t p : frame.pixels()) {
            Color4B s = pixel::unpremultiply(p);
            untinted += s.a > 128 && (s.g > 100 || s.b > 100) ? 1 : 0;
        }
        EXPECT_GT(untinted, 50) << c.name << ": the picture's own colours, not the text colour";
        // Every character of the sequence has a letter, all at the picture's centre.
        std::u32string chars = decodeUtf8(c.text);
        for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
            ASSERT_TRUE(label->letterAt(i)) << c.name;
            EXPECT_NEAR(label->letterAt(i)->positionX(), single / 2, 1) << c.name;
        }
        label->letterAt(0)->setVisible(false);
        EXPECT_EQ(inkColumns(draw(*label), 0, frame.width()), 0) << c.name << ": hidden whole";
    }
    // The text's own colour face never draws a text-styled symbol.
    Ref<Label> check = Label::create("\xe2\x9c\x93", FONT, 28);
    Ref<Label> heart = Label::create("\xe2\x9d\xa4\xef\xb8\x8f", FONT, 28); // heart + VS16
    EXPECT_LT(check->contentSize().width, single * 0.9f) << "a check mark is a text glyph";
    EXPECT_NEAR(heart->contentSize().width, single, 1) << "VS16 asks for the picture";
}

TEST_F(TextScriptsTest, CarriageReturnLineFeedIsOneLineBreakWithoutLetters) {
    Ref<Label> label = Label::create("ab\r\ncd\re", FONT, 24);
    EXPECT_EQ(label->lineCount(), 3);
    EXPECT_EQ(label->letterCount(), 8);
    EXPECT_FALSE(label->letterAt(2)) << "the CR of CR LF";
    EXPECT_FALSE(label->letterAt(3)) << "the LF";
    EXPECT_FALSE(label->letterAt(6)) << "a lone CR";
    ASSERT_TRUE(label->letterAt(4));
    EXPECT_LT(label->letterAt(4)->positionY(), label->letterAt(0)->positionY());
    EXPECT_FLOAT_EQ(label->contentSize().height,
                    Label::create("ab\ncd\ne", FONT, 24)->contentSize().height);
}

TEST_F(TextScriptsTest, BeyondThePackagedChainTheSystemFacesDraw) {
    // Armenian is in no packaged face; fonts-dejavu-core (installed by
    // scripts/setup) has it, found through fontconfig where the build has it.
    const char* armenian = "\xd4\xb2\xd5\xa1\xd6\x80\xd6\x87"; // barev
    FontChain::instance().setSystemFaces(false);
    EXPECT_EQ(Label::create(armenian, FONT, 24)->missingGlyphs(), 4) << "packaged chain only";
    FontChain::instance().setSystemFaces(true);
    if (!FontChain::canAskTheSystem()) {
        GTEST_SKIP() << "built without fontconfig";
    }
    Ref<Label> label = Label::create(armenian, FONT, 24);
    EXPECT_EQ(label->missingGlyphs(), 0);
    EXPECT_GT(inkColumns(draw(*label), 0, 200), 20);
}

TEST_F(TextScriptsTest, LineTextsAreTheLinesAsLaidOutInLogicalOrder) {
    // Right-to-left lines keep their characters in reading order; trailing
    // spaces stay with their line, line breaks belong to none, and an empty
    // last line (after a final break) is a line.
    const std::string shalom = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                      olam = "\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d";
    float both = Label::create(shalom + " " + olam, FONT, 24)->contentSize().width;
    Ref<Label> hebrew = Label::create(shalom + " " + olam, FONT, 24, both * 0.8f);
    EXPECT_EQ(hebrew->lineTexts(), (std::vector<std::string>{shalom + " ", olam}));
    Ref<Label> paragraphs = Label::create("one two\r\nthree\n", FONT, 24);
    EXPECT_EQ(paragraphs->lineTexts(), (std::vector<std::string>{"one two", "three", ""}));
    EXPECT_EQ(static_cast<int>(paragraphs->lineTexts().size()), paragraphs->lineCount());
}
