// Nine-slice geometry and drawing: corners keep their pixels at every size,
// shrink proportionally below the corner size, and insets and size may come in
// any order.
#include "engine/scene/NineSlice.h"
#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

const uint32_t CORNERS[2][2] = {{pixel::pack(255, 0, 0, 255), pixel::pack(0, 255, 0, 255)},
                                {pixel::pack(0, 0, 255, 255), pixel::pack(255, 255, 0, 255)}};
const uint32_t EDGE = pixel::pack(128, 128, 128, 255);
const uint32_t CENTRE = pixel::pack(255, 255, 255, 255);

// 12 x 12 pixels: 4 x 4 corners in four colours, grey edges, white centre.
Ref<NineSlice> makeSlice() {
    Image image(12, 12, EDGE);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            int cx = x < 4 ? 0 : (x >= 8 ? 1 : -1);
            int cy = y < 4 ? 0 : (y >= 8 ? 1 : -1);
            if (cx >= 0 && cy >= 0) {
                image.setPixel(x, y, CORNERS[cy][cx]);
            } else if (cx < 0 && cy < 0) {
                image.setPixel(x, y, CENTRE);
            }
        }
    }
    return NineSlice::createWithSpriteFrame(SpriteFrame::fromTexture(Texture::create(image)));
}

Image drawAt(NineSlice& slice, int w, int h) {
    Renderer renderer;
    renderer.beginFrame(w, h, Color4B(0, 0, 0, 0));
    renderer.setDesignSize(Size(static_cast<float>(w), static_cast<float>(h)));
    slice.setAnchorPoint(Vec2(0, 0));
    slice.setPosition(0, 0);
    slice.visit(renderer, DrawContext{});
    return renderer.frameBuffer();
}

class NineSliceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setContentScaleFactor(1);
    }
    void TearDown() override { Director::reset(); }
};

} // namespace

TEST_F(NineSliceTest, CornersKeepTheirPixelsAtEverySize) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{12, 12}, Case{30, 20}, Case{13, 40}, Case{100, 9}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Ref<NineSlice> slice = makeSlice();
        slice->setPreferredSize(Size(static_cast<float>(c.w), static_cast<float>(c.h)));
        Image out = drawAt(*slice, c.w, c.h);
        int cornerH = std::min(4, c.h / 2); // 9 units high: corners shrink to 4.5
        for (int cy = 0; cy < 2; ++cy) {
            for (int cx = 0; cx < 2; ++cx) {
                int x0 = cx ? c.w - 4 : 0;
                int y0 = cy ? c.h - cornerH : 0;
                for (int y = y0; y < y0 + cornerH; ++y) {
                    for (int x = x0; x < x0 + 4; ++x) {
                        ASSERT_EQ(out.pixel(x, y), CORNERS[cy][cx]) << x << "," << y;
                    }
                }
            }
        }
        if (c.w > 8 && c.h > 9) {
            EXPECT_EQ(out.pixel(c.w / 2, 1), EDGE) << "top edge stretches";
            EXPECT_EQ(out.pixel(c.w / 2, c.h / 2), CENTRE);
        }
    }
}

TEST(NineSliceGeometry, CornersShrinkProportionallyBelowTheirSize) {
    auto patches = sliceNine(Size(12, 12), Rect(4, 4, 4, 4), Size(6, 3), 1);
    // Top-left patch: 4 x 4 source pixels onto 3 x 1.5 units at the top-left.
    EXPECT_EQ(patches[0].source, Rect(0, 0, 4, 4));
    EXPECT_EQ(patches[0].destination, Rect(0, 1.5f, 3, 1.5f));
    EXPECT_TRUE(patches[4].destination.isEmpty()) << "no room left for the centre";
    // Uneven insets: 2 on the left, 6 on the right, share the room as 1 : 3.
    auto uneven = sliceNine(Size(12, 12), Rect(2, 4, 4, 4), Size(4, 12), 1);
    EXPECT_FLOAT_EQ(uneven[0].destination.size.width, 1);
    EXPECT_FLOAT_EQ(uneven[2].destination.size.width, 3);
}

TEST_F(NineSliceTest, InsetsAndSizeMayBeSetInAnyOrder) {
    Ref<NineSlice> a = makeSlice();
    a->setScale9Enabled(false);
    a->setPreferredSize(Size(30, 20));
    EXPECT_EQ(a->contentSize(), Size(12, 12)) << "the size waits for stretching";
    a->setCapInsets(Rect(2, 2, 8, 8));
    a->setScale9Enabled(true);
    EXPECT_EQ(a->contentSize(), Size(30, 20));

    Ref<NineSlice> b = makeSlice();
    b->setCapInsets(Rect(2, 2, 8, 8));
    b->setPreferredSize(Size(30, 20));
    EXPECT_EQ(drawAt(*a, 30, 20).pixels(), drawAt(*b, 30, 20).pixels());
    EXPECT_EQ(makeSlice()->capInsets(), Rect(4, 4, 4, 4)) << "middle third by default";
}

TEST_F(NineSliceTest, PatchesMeetWithoutAGapWhereTheirEdgeFallsOnAPixelCentre) {
    // A bubble's width follows its text, so a patch edge can land on a pixel
    // centre, where the two patches' edges, computed apart, may round to either
    // side of it: the column must still belong to one of them, not to neither.
    Ref<NineSlice> slice = makeSlice();
    slice->setAnchorPoint(Vec2(0, 0));
    slice->setPosition(0, 0);
    int gaps = 0;
    // 0.9 pixels a unit, as an 800-unit design shown 720 pixels wide: the edge
    // between the centre and the right corner is at (width - 4) x 0.9 pixels,
    // swept finely across the centre of pixel 50.
    const float critical = 50.5f / 0.9f + 4;
    for (int step = -1000; step <= 1000 && gaps == 0; ++step) {
        float width = critical + static_cast<float>(step) * 2e-6f;
        slice->setContentSize(Size(width, 30));
        Renderer renderer;
        renderer.beginFrame(72, 30, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(80, 30 / 0.9f));
        slice->visit(renderer, DrawContext{});
        for (int x = 1; x < 53; ++x) {
            gaps += pixel::alpha(renderer.frameBuffer().pixel(x, 12)) != 255;
        }
        EXPECT_EQ(gaps, 0) << "width " << width;
    }
}

TEST_F(NineSliceTest, AStretchedCentreFarIntoASheetMeetsItsCornerWithoutASeam) {
    // A chat bubble: an 82 x 81 frame far into its sheet, a 2-pixel centre
    // stretched over 450 units, shown at 0.9 pixels a unit. Mapping the centre's
    // sheet pixels straight to the frame puts a translation near 1e5 into the
    // transform, whose float error once left the column at the corner undrawn.
    Image sheet(1024, 96, pixel::pack(255, 255, 255, 255));
    Ref<SpriteFrame> frame =
        makeRef<SpriteFrame>(Texture::create(sheet), IntRect{900, 8, 82, 81}, Vec2(), Size(82, 81));
    Ref<NineSlice> bubble = NineSlice::createWithSpriteFrame(frame);
    bubble->setCapInsets({40, 39.5f, 2, 2});
    bubble->setContentSize(Size(531.671875f, 128));
    bubble->setAnchorPoint(Vec2(0, 0));
    bubble->setPosition(20, 4);
    Renderer renderer;
    renderer.beginFrame(720, 130, Color4B(0, 0, 0, 0));
    renderer.setDesignSize(Size(800, 130 / 0.9f));
    bubble->visit(renderer, DrawContext{});
    for (int y : {20, 60, 100}) {
        for (int x = 19; x < 495; ++x) {
            ASSERT_EQ(pixel::alpha(renderer.frameBuffer().pixel(x, y)), 255u) << x << ", " << y;
        }
    }
}
