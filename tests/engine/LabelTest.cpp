// TrueType labels: wrapping, line breaks, alignment, content size, letter
// indices over multi-byte characters, hidden letters and the font fallback.
#include "engine/text/Label.h"
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

// Checks labels mostly by comparison: a width measured on one label serves as the limit or
// yardstick for another, so few numbers depend on the font's exact metrics. Tests about what can
// be seen draw into an off-screen Renderer and add up alpha, using letter positions to choose
// where to look. The fixture resets the Director around each test and sets the content scale to 1,
// since labels are created against that shared state.
const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setContentScaleFactor(1);
    }
    void TearDown() override { Director::reset(); }

    float lineHeight(float size) { return FontCache::instance().font(FONT, size)->lineHeight(); }

    // Ink (alpha) in a design-unit box of a label drawn at one pixel per unit.
    static int inkAround(Label& label, Vec2 centre, float half) {
        Renderer renderer;
        Size size = label.contentSize();
        // The cast drops the fraction, so two more pixels leave at least one spare beyond the
        // label: a width of 71.4 gives a frame 73 wide. The design size below takes the same
        // numbers, which makes a unit a pixel.
        int w = static_cast<int>(size.width) + 2, h = static_cast<int>(size.height) + 2;
        renderer.beginFrame(w, h, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(static_cast<float>(w), static_cast<float>(h)));
        // With the label's lower left corner at the origin, a letter's position in the label is
        // also its place in the frame. The label keeps this anchor and position after the call.
        label.setAnchorPoint(Vec2(0, 0));
        label.setPosition(0, 0);
        label.visit(renderer, DrawContext{});
        int ink = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Compares pixel centres. Frame rows run down while label y runs up, so in a frame
                // 40 high row 0 lies at y 39.5 and row 39 at 0.5.
                float dx = x + 0.5f - centre.x, dy = (h - y - 0.5f) - centre.y;
                if (std::abs(dx) <= half && std::abs(dy) <= half) {
                    ink += static_cast<int>(pixel::alpha(renderer.frameBuffer().pixel(x, y)));
                }
            }
        }
        return ink;
    }
};

} // namespace

TEST(TextUtf8, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // A continuation byte adds six bits: c3 a9 is 3 x 64 + 41 = 0xE9. A valid start that is cut
    // off, such as e2 80, gives one replacement, while bytes that cannot begin a valid form give
    // one each. After e2 the parenthesis is not swallowed but decoded as itself.
    const Case cases[] = {
        {"a\xc3\xa9z", U"a\u00e9z"},
        {"\xe2\x80\x9cq\xe2\x80\x9d", U"\u201cq\u201d"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"a\xff", U"a\uFFFD"},
        {"\xc3", U"\uFFFD"},                     // truncated at the very end
        {"\xe2\x80", U"\uFFFD"},                 // truncated three-byte form
        {"\xc0\xaf", U"\uFFFD\uFFFD"},           // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xe2\x28\xa1", U"\uFFFD(\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes;
    }
    EXPECT_EQ(encodeUtf8(U"a\u00e9\U0001F600"), "a\xc3\xa9\xf0\x9f\x98\x80");
}

TEST_F(LabelTest, LineBreaksAndContentSize) {
    Ref<Label> one = Label::create("Hello", FONT, 20);
    Ref<Label> three = Label::create("Hello\nHello world\n", FONT, 20);
    EXPECT_EQ(one->lineCount(), 1);
    // The closing break opens a third, blank line, which takes a full line height.
    EXPECT_EQ(three->lineCount(), 3);
    EXPECT_FLOAT_EQ(three->contentSize().height, 3 * lineHeight(20));
    EXPECT_GT(three->contentSize().width, one->contentSize().width) << "the widest line";
    EXPECT_EQ(Label::create("", FONT, 20)->contentSize(), Size());
}

TEST_F(LabelTest, WrapsAtSpacesWithinTheMaximumWidth) {
    const float width = Label::create("alpha beta", FONT, 20)->contentSize().width;
    // The unit to spare is less than a space, so the space after beta must not count towards the
    // line's width.
    Ref<Label> label = Label::create("alpha beta alpha beta alpha", FONT, 20, width + 1);
    EXPECT_EQ(label->lineCount(), 3);
    EXPECT_LE(label->contentSize().width, width + 1);
    // The second line starts with the third word.
    EXPECT_LT(label->letterAt(11)->positionX(), label->letterAt(10)->positionX());
    // The first line, with its trailing space, holds characters 0 to 10, so 11 opens the second; y
    // grows upwards and a lower line has the smaller value.
    EXPECT_LT(label->letterAt(11)->positionY(), label->letterAt(0)->positionY());

    // Zero means no limit, not a width of nothing.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->lineCount(), 1) << "changing the width lays the text out again";
}

TEST_F(LabelTest, TwoWordsThatFitOnlyWithoutTheirSpaceWrap) {
    // Room for both words' letters but not for the space between them.
    const float joined = Label::create("alphabeta", FONT, 20)->contentSize().width;
    const float spaced = Label::create("alpha beta", FONT, 20)->contentSize().width;
    // An assertion, because the halfway limit below needs a real difference: with 90 and 96 units
    // it is 93, enough for the letters but not for the space as well.
    ASSERT_GT(spaced, joined + 1);
    Ref<Label> label = Label::create("alpha beta", FONT, 20, (joined + spaced) / 2);
    EXPECT_EQ(label->lineCount(), 2);
    EXPECT_EQ(Label::create("alpha beta", FONT, 20, spaced + 0.5f)->lineCount(), 1);
}

TEST_F(LabelTest, AWordLongerThanTheLineBreaksBetweenLetters) {
    // Three letters fit a line and there is no space to break at, so ten split as 3 + 3 + 3 + 1.
    const float w = Label::create("WWW", FONT, 20)->contentSize().width;
    Ref<Label> label = Label::create("WWWWWWWWWW", FONT, 20, w + 0.5f);
    EXPECT_EQ(label->lineCount(), 4);
    EXPECT_LE(label->contentSize().width, w + 0.5f);
}

TEST_F(LabelTest, AlignsShortLinesInsideTheWidestOne) {
    struct Case {
        TextHAlignment alignment;
        float expectedFraction; // where the short line's centre sits in the width
    };
    for (Case c : {Case{TextHAlignment::Left, 0}, Case{TextHAlignment::Center, 0.5f},
                   Case{TextHAlignment::Right, 1}}) {
        Ref<Label> label = Label::create("i\nmmmmmmmm", FONT, 20, 0, c.alignment);
        float width = label->contentSize().width;
        float x = label->letterAt(0)->positionX();
        float half = Label::create("i", FONT, 20)->contentSize().width / 2;
        // A letter's position is its centre, so the i travels from half to width - half. With a
        // width of 160 and a half of 3, the alignments expect 3, 80 and 157. The tolerance admits
        // a shift to a whole pixel.
        EXPECT_NEAR(x, half + c.expectedFraction * (width - 2 * half), 0.6f);
    }
}

TEST_F(LabelTest, LetterIndicesCountCharactersNotBytes) {
    // "Café “W”": the W is character 6 however many bytes the accents take.
    Ref<Label> label = Label::create("Caf\xc3\xa9 \xe2\x80\x9cW\xe2\x80\x9d\nx", FONT, 30);
    // The break counts as a character and holds index 8 although it has no sprite, which leaves x
    // at index 9.
    EXPECT_EQ(label->letterCount(), 10);
    ASSERT_TRUE(label->letterAt(6));
    EXPECT_FALSE(label->letterAt(8)) << "a line break has no letter";
    EXPECT_FALSE(label->letterAt(10)) << "past the end";
    EXPECT_FALSE(label->letterAt(-1));

    Vec2 w = label->letterAt(6)->position();
    int before = inkAround(*label, w, 6);
    int neighbours = inkAround(*label, label->letterAt(3)->position(), 5);
    // Makes sure the W was drawn at all, and makes the later limit of a twentieth at least 100,
    // room for slivers of the neighbouring quotes.
    EXPECT_GT(before, 2000);
    label->letterAt(6)->setVisible(false);
    EXPECT_LT(inkAround(*label, w, 6), before / 20) << "the hidden W leaves its gap";
    EXPECT_EQ(inkAround(*label, label->letterAt(3)->position(), 5), neighbours)
        << "and hides no other letter";
}

TEST_F(LabelTest, LetterSpritesSurviveANewLayout) {
    Ref<Label> label = Label::create("one two three", FONT, 20);
    // Character 8 is the t of "three", past the middle of the text, so halving the width must move
    // it to another line.
    Sprite* letter = label->letterAt(8);
    letter->setVisible(false);
    Vec2 before = letter->position();
    label->setMaxLineWidth(label->contentSize().width / 2);
    EXPECT_EQ(label->letterAt(8), letter);
    EXPECT_FALSE(letter->isVisible());
    EXPECT_NE(letter->position(), before);
    EXPECT_EQ(label->childCount(), 1u) << "only the letter asked for exists";
}

TEST_F(LabelTest, InvalidTextAndMissingFontsStillDraw) {
    Ref<Label> label = Label::create("ok\xff\xe2\x80", "fonts/NoSuchFont.ttf", 20);
    // The letters are o, k, one replacement for ff and one for the cut-off e2 80; index 2 below is
    // the first replacement.
    EXPECT_EQ(label->letterCount(), 4);
    EXPECT_GT(label->contentSize().width, 0) << "the default face stands in";
    EXPECT_GT(inkAround(*label, label->letterAt(2)->position(), 6), 0);
}

TEST_F(LabelTest, GlyphsAreRasterisedOncePerFontSizeAndCharacter) {
    Label::create("cache me", FONT, 17);
    // The label above is already gone, as nothing holds it, yet its glyphs must remain. The second
    // text reorders the same characters, and no other test here uses size 18, so that size is new
    // to the cache.
    uint64_t misses = FontCache::instance().glyphMisses();
    Label::create("me cache", FONT, 17);
    EXPECT_EQ(FontCache::instance().glyphMisses(), misses);
    Label::create("me cache", FONT, 18);
    EXPECT_GT(FontCache::instance().glyphMisses(), misses) << "another size, other glyphs";
}

TEST_F(LabelTest, SizeIsRasterisedAtTheContentScale) {
    Ref<Label> normal = Label::create("Scale", FONT, 20);
    Director::instance().setContentScaleFactor(2);
    Ref<Label> sharp = Label::create("Scale", FONT, 20);
    // Both sizes are read after the factor has changed and must agree in design units; the
    // tolerance covers metrics rounded at another pixel size.
    EXPECT_NEAR(sharp->contentSize().width, normal->contentSize().width, 1);
    EXPECT_NEAR(sharp->contentSize().height, normal->contentSize().height, 1);
}

TEST_F(LabelTest, AKeptRendererNeverShowsAStaleComposedText) {
    // One renderer across draws, as a window has: its picture cache keeps the
    // composed text, which must follow every change of text, letters and look.
    Renderer renderer;
    const int w = 160, h = 80;
    // Returns a copy of the frame, so an earlier result survives the next draw. The clear
    // background means that ink counts nothing but the text.
    auto draw = [&](Label& label) {
        renderer.beginFrame(w, h, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(w, h));
        label.visit(renderer, DrawContext{});
        return renderer.frameBuffer();
    };
    auto ink = [](const Image& frame) {
        long total = 0;
        for (uint32_t p : frame.pixels()) {
            total += pixel::alpha(p);
        }
        return total;
    };
    Ref<Label> label = Label::create("Velmora", FONT, 24);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(4, 4);
    Image first = draw(*label);
    std::size_t kept = renderer.pictureCache().readyCount();
    EXPECT_EQ(draw(*label).pixels(), first.pixels()) << "drawn again from the cache";
    EXPECT_EQ(renderer.pictureCache().readyCount(), kept);

    label->setPosition(24, 4);
    Image moved = draw(*label);
    EXPECT_EQ(ink(moved), ink(first)) << "moved on whole pixels, the same text";

    label->letterAt(0)->setVisible(false);
    long withoutV = ink(draw(*label));
    EXPECT_LT(withoutV, ink(first) * 9 / 10);
    label->letterAt(0)->setVisible(true);
    EXPECT_EQ(ink(draw(*label)), ink(moved));

    label->setString("Vel");
    EXPECT_LT(ink(draw(*label)), ink(first) * 6 / 10);

    label->setTextColor(Color4B(255, 0, 0, 255));
    Image red = draw(*label);
    uint32_t strongest = 0;
    for (uint32_t p : red.pixels()) {
        // Takes the most opaque pixel because colour is stored multiplied by alpha: dividing it
        // back out loses precision at a low alpha, but not at 255.
        strongest = pixel::alpha(p) > pixel::alpha(strongest) ? p : strongest;
    }
    EXPECT_EQ(pixel::unpremultiply(strongest), Color4B(255, 0, 0, 255));

    // Scaled, the composed text is resampled like a picture: twice the size,
    // about four times the ink.
    label->setScale(2);
    long scaled = ink(draw(*label));
    // The comma runs setScale(1) before the draw. The text is still the short "Vel", which has to
    // fit the frame at double size, or clipped ink would lower the ratio.
    long plain = (label->setScale(1), ink(draw(*label)));
    EXPECT_NEAR(static_cast<double>(scaled) / static_cast<double>(plain), 4.0, 0.4);
}

TEST_F(LabelTest, AMarkShapingRaisesStandsAboveItsCapital) {
    // No font has a precomposed X with an acute, so the combining acute is placed
    // by the font's mark positioning, lifted off the baseline; drawn on the
    // baseline, as over a small letter, it would cut into the X.
    auto inkRows = [](Label& label) {
        Renderer renderer;
        const int w = 80, h = 90;
        renderer.beginFrame(w, h, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(w, h));
        label.setAnchorPoint(Vec2(0, 0));
        label.setPosition(4, 4);
        label.visit(renderer, DrawContext{});
        std::vector<bool> rows(h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // A row counts once one pixel passes a quarter of full alpha, so faint antialiased
                // edges do not fill the gap the test looks for.
                rows[y] = rows[y] || pixel::alpha(renderer.frameBuffer().pixel(x, y)) > 64;
            }
        }
        return rows;
    };
    // Row 0 is the top of the frame, so a smaller result is higher; without ink the result is the
    // row count.
    auto top = [](const std::vector<bool>& rows) {
        return static_cast<int>(std::find(rows.begin(), rows.end(), true) - rows.begin());
    };
    Ref<Label> capital = Label::create("X", FONT, 40);
    Ref<Label> marked = Label::create("X\xcc\x81", FONT, 40); // X, U+0301
    Ref<Label> small = Label::create("x\xcc\x81", FONT, 40);
    std::vector<bool> rows = inkRows(*marked);
    int capitalTop = top(inkRows(*capital));
    EXPECT_LT(top(rows), capitalTop - 2) << "the accent stands above the X";
    EXPECT_FALSE(rows[capitalTop - 1]) << "with a clear row between them";
    EXPECT_GT(top(inkRows(*small)), top(rows) + 4) << "and higher than over a small x";
}
