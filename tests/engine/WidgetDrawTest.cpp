// What widgets draw, checked on small frames at one pixel per design unit: the
// picture follows the widget's shown colour and opacity, the progress bar fills
// from the left, a scroll view clips and culls its content.
#include "WidgetTestStage.h"

#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::testing;

namespace {

// Puts an opaque white picture of the given size into the shared frame cache, where widgets
// created later find it by name. White matters: tinting it gives exactly the widget's colour.
void addWhiteFrame(const std::string& name, int width, int height) {
    Image image(width, height, pixel::premultiply(Color4B(255, 255, 255, 255)));
    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::fromTexture(Texture::create(image)),
                                                name);
}

// Draws the node straight into the renderer, without the director. Frame and design size are
// equal, which gives one pixel per unit, and anything undrawn stays black and reads 0. The result
// is a reference obtained from the renderer, so keep the renderer alive while reading it.
const Image& render(Renderer& renderer, Node& node, int width, int height) {
    renderer.beginFrame(width, height, Color4B(0, 0, 0, 255));
    renderer.setDesignSize(Size(static_cast<float>(width), static_cast<float>(height)));
    node.visit(renderer, DrawContext{});
    return renderer.frameBuffer();
}

} // namespace

TEST(WidgetDraw, PictureFollowsTheWidgetsShownColourAndOpacity) {
    WidgetTestStage stage;
    addWhiteFrame("white4.png", 4, 4);
    Ref<Node> parent = Node::create();
    Ref<ImageView> image = ImageView::create("white4.png", ImageSource::Frame);
    ASSERT_EQ(image->contentSize(), Size(4, 4));
    EXPECT_EQ(image->imageName(), "white4.png");
    // An image is placed by its middle, so at (2, 2) the 4 x 4 picture covers the whole frame.
    image->setPosition(2, 2);
    image->setColor({255, 0, 0});
    parent->addChild(image);
    // The opacity is set on the parent only; cascading is what carries it down to the image.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);

    Renderer renderer;
    const Image& frame = render(renderer, *parent, 4, 4);
    uint32_t p = frame.pixel(1, 1);
    // Red 255 at opacity 128 over black gives 255 * 128 / 255 = 128, with 2 allowed for rounding.
    EXPECT_NEAR(pixel::red(p), 128, 2);
    EXPECT_EQ(pixel::green(p), 0u);
}

TEST(WidgetDraw, StretchedImageTakesItsSizeInAnyOrder) {
    WidgetTestStage stage;
    addWhiteFrame("white9.png", 9, 9);
    Ref<ImageView> sizedFirst = ImageView::create("white9.png", ImageSource::Frame);
    sizedFirst->setContentSize({30, 12});
    EXPECT_EQ(sizedFirst->contentSize(), Size(9, 9)); // shown at its own size until stretched
    sizedFirst->setCapInsets({3, 3, 3, 3});
    // Switching stretching on brings back the 30 x 12 asked for earlier, so the size must be
    // remembered while it is not shown.
    sizedFirst->setScale9Enabled(true);
    EXPECT_EQ(sizedFirst->contentSize(), Size(30, 12));

    Ref<ImageView> stretchedFirst = ImageView::create("white9.png", ImageSource::Frame);
    stretchedFirst->setScale9Enabled(true);
    stretchedFirst->setContentSize({30, 12});
    EXPECT_EQ(stretchedFirst->contentSize(), Size(30, 12));

    // The default looks for a frame, then a file; a file request skips the frames.
    EXPECT_EQ(ImageView::create("white9.png")->contentSize(), Size(9, 9));
    // The name exists only as a cached frame, so the file request finds nothing. The image is
    // still created, with an empty size.
    EXPECT_EQ(ImageView::create("white9.png", ImageSource::File)->contentSize(), Size(0, 0));
    Ref<ImageView> missing = ImageView::create("no-such-picture.png");
    EXPECT_EQ(missing->contentSize(), Size(0, 0));
}

TEST(WidgetDraw, ProgressBarFillsFromTheLeft) {
    WidgetTestStage stage;
    addWhiteFrame("bar10.png", 10, 2);
    Ref<ProgressBar> bar = ProgressBar::createWithSpriteFrameName("bar10.png");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->contentSize(), Size(10, 2));
    bar->setPosition(5, 1);
    Renderer renderer;
    struct Case {
        // The percent is clamped to 0..100 before it is kept, so 150 becomes 100 and lights all
        // ten columns, while 50 lights 10 * 0.5 = 5.
        float asked, kept;
        int lit;
    } cases[] = {{50, 50, 5}, {0, 0, 0}, {100, 100, 10}, {150, 100, 10}, {-5, 0, 0}};
    for (const Case& c : cases) {
        bar->setPercent(c.asked);
        EXPECT_EQ(bar->percent(), c.kept);
        // One renderer serves all cases, so each frame has to start from black: the columns lit at
        // 50 must be gone at 0.
        const Image& frame = render(renderer, *bar, 10, 2);
        int lit = 0;
        for (int x = 0; x < 10; ++x) {
            lit += pixel::red(frame.pixel(x, 0)) > 200;
        }
        EXPECT_EQ(lit, c.lit) << c.asked;
        // The count alone would also pass for a bar filling from the right. Only a partly filled
        // bar can tell the sides apart.
        if (c.lit > 0 && c.lit < 10) {
            EXPECT_GT(pixel::red(frame.pixel(0, 0)), 200u); // the left part is the filled one
        }
    }
    // Unlike an image, a bar without its frame is not created at all: the result is null.
    EXPECT_FALSE(ProgressBar::createWithSpriteFrameName("no-such-frame.png"));
}

TEST(WidgetDraw, ScrollViewClipsAndDrawsOnlyWhatReachesIn) {
    WidgetTestStage stage;
    Ref<ScrollView> view = ScrollView::create({10, 10});
    view->setPosition(0, 5);
    view->setInnerContainerSize({10, 1000});
    for (int i = 0; i < 100; ++i) {
        Ref<LayerColor> row = LayerColor::create({255, 255, 255, 255}, 10, 8);
        row->setPosition(0, i * 10.0f);
        view->innerContainer()->addChild(row);
    }
    // Brings the container's lower end to the view's lower edge, so row 0 sits at view y 0, which
    // is frame y 5.
    view->jumpToBottom();
    Renderer renderer;
    const Image& frame = render(renderer, *view, 10, 20);
    // Row 0 covers view y 0..8, row 1 starts at 10: the view's top edge.
    EXPECT_EQ(view->innerContainer()->lastVisitedCount(), 2u);
    // Row 1 merely touches the edge and still counts as reaching in, which leaves 100 - 2 = 98
    // culled.
    EXPECT_EQ(view->innerContainer()->lastCulledCount(), 98u);
    EXPECT_EQ(pixel::red(frame.pixel(5, 19 - 6)), 255u); // inside row 0
    // Frame y 16 is view y 11, inside row 1, which spans 10 to 18 and was visited. Only clipping
    // keeps this pixel black. Image rows count from the top, hence 19 - y.
    EXPECT_EQ(pixel::red(frame.pixel(5, 19 - 16)), 0u);  // above the view: clipped
    EXPECT_EQ(pixel::red(frame.pixel(5, 19 - 2)), 0u);   // below the view
}
