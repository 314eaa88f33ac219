// When a label does its text work: setters only note the change and the text is
// measured once, when its size or box is next asked for; glyphs are placed at
// the first draw, once for every label of the same text and look.
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/text/TextLayoutCache.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelMeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setContentScaleFactor(1);
        TextLayoutCache::instance().clear();
    }
    void TearDown() override { Director::reset(); }

    static void draw(Label& label) {
        Renderer renderer;
        renderer.beginFrame(200, 100, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(200, 100));
        label.setAnchorPoint(Vec2(0, 0));
        label.visit(renderer, DrawContext{});
    }
};

TEST_F(LabelMeasureTest, SettersInAnyOrderGiveWhatCreateGives) {
    struct Case {
        const char* text;
        float size;
        float maxWidth;
        TextHAlignment alignment;
    };
    const Case cases[] = {
        {"one line", 20, 0, TextHAlignment::Left},
        {"wrapped over a few lines of text", 18, 90, TextHAlignment::Center},
        {"right\naligned lines", 24, 0, TextHAlignment::Right},
    };
    for (const Case& c : cases) {
        Ref<Label> made = Label::create(c.text, FONT, c.size, c.maxWidth, c.alignment);
        Ref<Label> set = makeRef<Label>();
        set->setString(c.text);
        set->setMaxLineWidth(c.maxWidth);
        set->setFontFile(FONT);
        set->setHorizontalAlignment(c.alignment);
        set->setFontSize(c.size);
        // The box is asked first: the transform must use the settled size.
        EXPECT_EQ(set->boundingBox(), made->boundingBox()) << c.text;
        EXPECT_EQ(set->lineCount(), made->lineCount()) << c.text;

        // A later change is seen by the next question, whichever it is.
        set->setMaxLineWidth(c.maxWidth > 0 ? 0 : 60);
        Ref<Label> changed =
            Label::create(c.text, FONT, c.size, c.maxWidth > 0 ? 0 : 60, c.alignment);
        EXPECT_EQ(set->worldBoundingBox(), changed->worldBoundingBox()) << c.text;
        EXPECT_EQ(set->lineCount(), changed->lineCount()) << c.text;
    }
}

TEST_F(LabelMeasureTest, OneMeasurePerLabelAndOneLayoutPerTextAtTheFirstDraw) {
    TextLayoutCache& cache = TextLayoutCache::instance();
    uint64_t measured = cache.measured();
    uint64_t laidOut = cache.laidOut();
    Ref<Label> label = makeRef<Label>();
    label->setFontFile(FONT);
    label->setFontSize(22);
    label->setString("Theo");
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    label->setMaxLineWidth(300);
    EXPECT_EQ(cache.measured(), measured) << "setters only note the change";
    EXPECT_GT(label->contentSize().width, 0);
    label->contentSize(); // asked again: measured already
    EXPECT_EQ(cache.measured(), measured + 1);

    // Another label of the same name and look is measured from the first one's.
    Ref<Label> again =
        Label::create("Theo", FONT, 22, 300, TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_EQ(again->contentSize(), label->contentSize());
    EXPECT_EQ(cache.measured(), measured + 1);

    EXPECT_EQ(cache.laidOut(), laidOut) << "no glyphs are placed before a draw";
    draw(*label);
    draw(*again);
    draw(*label);
    EXPECT_EQ(cache.laidOut(), laidOut + 1) << "both draw from one layout";
    label->setString("Mara");
    draw(*label);
    EXPECT_EQ(cache.laidOut(), laidOut + 2) << "a new text, a new layout";
}

} // namespace
