// Solid and gradient fills, the blend arithmetic under them, and the renderer's
// design-unit mapping, clip and culling.
#include "engine/render/Pixel.h"
#include "engine/render/Raster.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RenderFill, SourceOverMatchesTheFormulaForEveryAlpha) {
    // Steps of 15 reach both ends, since 255 is 17 times 15. For a = 150 the expected red is 117.6
    // + 4.1, about 121.8; the tolerance of 1 covers rounding in both the premultiply and the
    // blend.
    for (uint32_t a = 0; a <= 255; a += 15) {
        Color4B src(200, 100, 50, static_cast<uint8_t>(a));
        uint32_t dst = pixel::premultiply(Color4B(10, 20, 250, 255));
        uint32_t out = raster::blendPixel(pixel::premultiply(src), dst, BlendFunc::sourceOver());
        EXPECT_NEAR(pixel::red(out), 200 * a / 255.0 + 10 * (255 - a) / 255.0, 1);
        EXPECT_NEAR(pixel::blue(out), 50 * a / 255.0 + 250 * (255 - a) / 255.0, 1);
        EXPECT_EQ(pixel::alpha(out), 255u);
    }
}

TEST(RenderFill, TranslucentRectBlendsOnlyInsideItsPixels) {
    Image target(8, 8, pixel::premultiply(Color4B(0, 0, 0, 255)));
    // The rect is x, y, width, height, so it covers columns 2 to 5 and rows 3 to 4. The checks
    // take its first and last pixel and the neighbours just outside on the left and right.
    raster::fillRect(target, target.bounds(), IntRect{2, 3, 4, 2},
                     pixel::premultiply(Color4B(255, 255, 255, 128)));
    EXPECT_EQ(target.pixel(1, 3), pixel::pack(0, 0, 0, 255));
    EXPECT_EQ(target.pixel(2, 3), pixel::pack(128, 128, 128, 255));
    EXPECT_EQ(target.pixel(5, 4), pixel::pack(128, 128, 128, 255));
    EXPECT_EQ(target.pixel(6, 4), pixel::pack(0, 0, 0, 255));
}

TEST(RenderFill, VerticalGradientRunsBottomToTopInDesignSpace) {
    Renderer renderer;
    renderer.beginFrame(4, 10, Color4B(0, 0, 0, 0));
    renderer.setDesignSize(Size(4, 10));
    // The first colour belongs to the bottom edge. Colours are taken at pixel centres: row 0 lies
    // at height 9.5 of 10, giving 250 * 0.95 = 237.5, and row 9 at 0.5, giving 12.5.
    renderer.fillVerticalGradient(AffineTransform(), Rect(0, 0, 4, 10), Color4B(0, 0, 0, 255),
                                  Color4B(250, 0, 0, 255));
    const Image& frame = renderer.frameBuffer();
    // Row 0 is the top of the frame, where the top colour is.
    EXPECT_NEAR(pixel::red(frame.pixel(0, 0)), 237, 2);
    EXPECT_NEAR(pixel::red(frame.pixel(0, 9)), 13, 2);
    for (int y = 1; y < 10; ++y) {
        EXPECT_LT(pixel::red(frame.pixel(2, y)), pixel::red(frame.pixel(2, y - 1)));
    }
}

TEST(RenderFill, DesignUnitsStretchWithSeparateScales) {
    Renderer renderer;
    renderer.beginFrame(20, 30, Color4B(0, 0, 0, 255));
    renderer.setDesignSize(Size(10, 10)); // 2 x 3 pixels per unit
    // The rect spans 1 to 3 across and 1 to 2 up in design units. That is columns 2 to 5 and,
    // counted from the bottom, pixels 3 to 5, which are rows 24 to 26 of the frame.
    renderer.fillRect(AffineTransform::translation(1, 1), Rect(0, 0, 2, 1),
                      Color4B(255, 255, 255, 255));
    const Image& frame = renderer.frameBuffer();
    int lit = 0;
    for (uint32_t p : frame.pixels()) {
        lit += pixel::red(p) == 255;
    }
    EXPECT_EQ(lit, 4 * 3);
    EXPECT_EQ(pixel::red(frame.pixel(2, 26)), 255u); // bottom-left of the rect, y flipped
    EXPECT_EQ(pixel::red(frame.pixel(1, 26)), 0u);
}

TEST(RenderFill, ClipsNestAndCullWhatLiesOutside) {
    Renderer renderer;
    renderer.beginFrame(10, 10, Color4B(0, 0, 0, 255));
    renderer.setDesignSize(Size(10, 10));
    renderer.pushClip(Rect(0, 0, 6, 6));
    renderer.pushClip(Rect(4, 4, 6, 6)); // cut to (4,4)-(6,6)
    // Lies inside the second clip as it was pushed but outside its overlap with the first, so it
    // is visible only if nesting fails to intersect.
    EXPECT_FALSE(renderer.isVisible(Rect(7, 7, 2, 2)));
    EXPECT_TRUE(renderer.isVisible(Rect(5, 5, 3, 3)));
    renderer.fillRect(AffineTransform(), Rect(0, 0, 10, 10), Color4B(255, 255, 255, 255));
    int lit = 0;
    for (uint32_t p : renderer.frameBuffer().pixels()) {
        lit += pixel::red(p) == 255;
    }
    EXPECT_EQ(lit, 4);
    renderer.popClip();
    renderer.popClip();
    // With both clips popped the frame itself is the bound. This rect ends at x = -1; the next is
    // two units wider and reaches x = 1.
    EXPECT_FALSE(renderer.isVisible(Rect(-5, 3, 4, 2))) << "left of the frame";
    EXPECT_TRUE(renderer.isVisible(Rect(-5, 3, 6, 2)));
}

TEST(RenderFill, RotatedFillCoversThePixelCentresInside) {
    Image target(20, 20);
    float c = std::cos(0.5f), s = std::sin(0.5f);
    // Rotates by 0.5 radians, then moves by (10, 2), which keeps all four corners inside the 20 x
    // 20 target so nothing is clipped away.
    AffineTransform m{c, s, -s, c, 10, 2};
    raster::fillGradient(target, target.bounds(), m, Rect(0, 0, 8, 8), Color4B(0, 255, 0, 255),
                         Color4B(0, 255, 0, 255));
    int lit = 0;
    for (uint32_t p : target.pixels()) {
        lit += p != 0;
    }
    // Rotation keeps the area at 8 x 8 = 64; the count of covered centres may differ slightly
    // along the slanted edges.
    EXPECT_NEAR(lit, 64, 4);
}
