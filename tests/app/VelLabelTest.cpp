// Fixed-font label: the two weights, centred alignment, glyph colour apart from
// the node tint.
#include "ReaderTestSupport.h"

#include "src/widgets/VelLabel.h"

// The third argument picks the font file, so the same text and size give two labels that differ by
// weight.
TEST_F(ReaderTest, VelLabelPicksTheWeightAndCentres) {
    auto regular = VelLabel::create("Sam", 22, false);
    auto bold = VelLabel::create("Sam", 22, true);
    EXPECT_EQ(regular->fontFile(), "fonts/MuseoSansRounded-900.ttf");
    EXPECT_EQ(bold->fontFile(), "fonts/MuseoSansRounded-1000.ttf");
    EXPECT_FLOAT_EQ(regular->fontSize(), 22);
    EXPECT_EQ(regular->horizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(regular->verticalAlignment(), engine::TextVAlignment::Center);
    EXPECT_EQ(regular->lineCount(), 1);

    // An empty string still has to yield a label. The ASSERT ends the test on null before the
    // lines below follow the pointer.
    auto empty = VelLabel::create("", 30, false);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->string(), "");
    EXPECT_EQ(empty->horizontalAlignment(), engine::TextHAlignment::Center);
}

TEST_F(ReaderTest, VelLabelColoursTheGlyphsAtFullOpacity) {
    auto label = VelLabel::create("x", 20, false);
    // The alpha of 40 set here gives way to 255 once setColor runs, and black lands in the glyph
    // colour as (0, 0, 0, 255).
    label->setTextColor({200, 100, 50, 40});
    label->setColor({0, 0, 0});
    EXPECT_EQ(label->textColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(label->color(), engine::Color3B(255, 255, 255)); // the node tint is untouched
}
