// Image draws: the fast paths against the plain reference, tint, clip and the
// two blend factors of the round picture mask.
#include "engine/render/CoverageRuns.h"
#include "engine/render/Pixel.h"
#include "engine/render/Raster.h"
#include "engine/render/SpanOps.h"
#include "engine/text/TextImage.h"
#include "tests/engine/RenderReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

// A picture with something in every channel: a soft disc over a diagonal ramp,
// transparent corners, so edges, gradients and alpha all show up in a comparison.
Image testSprite(int size) {
    Image image(size, size);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Alpha falls from full to nothing over the last pixel before the rim. With size 32
            // the radius is 16, so a pixel centre 15.5 away gets 0.5, stored as 128.
            float a = std::clamp(r - d, 0.f, 1.f);
            auto alpha = static_cast<uint8_t>(std::lround(a * 255));
            // Dividing by size keeps the ramp inside a byte: for size 16 the last column gives 15
            // * 255 / 16 = 239.
            Color4B c(static_cast<uint8_t>(x * 255 / size), static_cast<uint8_t>(y * 255 / size),
                      static_cast<uint8_t>(255 - x * 255 / size), alpha);
            image.setPixel(x, y, pixel::premultiply(c));
        }
    }
    return image;
}

// Turns about the origin and has no offset, so callers add a translation to bring the turned
// picture back over the target.
AffineTransform rotation(float degrees) {
    float t = degrees * std::numbers::pi_v<float> / 180;
    return {std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0};
}

// The two numbers answer different questions: maxChannel is the largest difference found anywhere,
// even one within the tolerance, while pixels counts only those beyond it.
struct Difference {
    int maxChannel = 0;
    int pixels = 0;
};

// Walks both images by the index of the first, so they must have the same size. A pixel counts
// once, by its worst channel: channels off by 1, 4, 0 and 2 count as one pixel at tolerance 3 and
// leave maxChannel at 4 or more.
Difference compare(const Image& a, const Image& b, int tolerance) {
    Difference out;
    for (size_t i = 0; i < a.pixels().size(); ++i) {
        uint32_t p = a.pixels()[i], q = b.pixels()[i];
        int worst = 0;
        for (int s = 0; s < 32; s += 8) {
            worst = std::max(worst, std::abs(static_cast<int>((p >> s) & 0xFF) -
                                             static_cast<int>((q >> s) & 0xFF)));
        }
        if (worst > tolerance) {
            ++out.pixels;
        }
        out.maxChannel = std::max(out.maxChannel, worst);
    }
    return out;
}

const uint32_t BACKGROUND = pixel::premultiply(Color4B(40, 90, 160, 255));

// Rows as composed text has them: every coverage value, nothing, all covered,
// full runs of lengths 1, 2, 3... each closed by an edge pixel and a gap, and
// full and partial pixels alternating.
AlphaMask textLikeMask(int width) {
    AlphaMask mask(width, 6);
    for (int x = 0; x < width; ++x) {
        // 37 is odd, so its multiples do not repeat modulo 256 within 256 columns, and each column
        // of a row gets a different coverage.
        mask.row(0)[x] = static_cast<uint8_t>((x * 37) % 256);
        mask.row(2)[x] = 255;
        // The partial pixels on even columns stay below full coverage at the widths used here:
        // column 46 gives 136.
        mask.row(4)[x] = static_cast<uint8_t>(x % 2 ? 255 : 90 + x);
        mask.row(5)[x] = static_cast<uint8_t>((x * 91 + 13) % 256);
    }
    // Each pass writes one run, its edge and its gap, then the next run is one longer. Width 8
    // gives 255, 170, 0, 255, 255, 170, 0, 255. The bound is checked before each write because a
    // row may end in the middle of a run.
    for (int x = 0, length = 1; x < width; ++length) {
        for (int i = 0; i < length && x < width; ++i) {
            mask.row(3)[x++] = 255;
        }
        if (x < width) {
            mask.row(3)[x++] = 170;
        }
        if (x < width) {
            mask.row(3)[x++] = 0;
        }
    }
    return mask;
}

} // namespace

TEST(Blit, IdentityDrawCopiesTheSourceExactly) {
    Image source = testSprite(16);
    Image target(16, 16);
    // Whole-pixel positions and an empty target leave nothing to interpolate or mix, so the
    // comparison below can ask for equality without a tolerance.
    raster::drawImage(target, target.bounds(), source, source.bounds(), AffineTransform());
    EXPECT_EQ(target.pixels(), source.pixels());
}

TEST(Blit, FastPathsMatchTheReference) {
    struct Case {
        const char* name;
        AffineTransform transform;
    };
    const Case cases[] = {
        {"integer offset", AffineTransform::translation(5, 3)},
        {"fractional offset", AffineTransform::translation(4.3f, 2.7f)},
        {"scaled up", {1.7f, 0, 0, 1.7f, 2.2f, 1.1f}},
        {"scaled down", {0.55f, 0, 0, 0.8f, 10.4f, 6.3f}},
        {"mirrored", {-1.3f, 0, 0, 1.2f, 40.2f, 3.3f}},
        {"rotated", rotation(30).concat(AffineTransform::translation(20.3f, 4.2f))},
        {"rotated and scaled", AffineTransform{1.4f, 0, 0, 0.9f, 0, 0}
                                   .concat(rotation(-65))
                                   .concat(AffineTransform::translation(14.1f, 38.6f))},
    };
    Image source = testSprite(32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image fast(48, 48, BACKGROUND), slow(48, 48, BACKGROUND);
        // Smaller than the target on all four sides, so both drawings also have to leave the same
        // border untouched.
        IntRect clip{1, 2, 45, 44};
        raster::drawImage(fast, clip, source, source.bounds(), c.transform);
        reference::drawImage(slow, clip, source, source.bounds(), c.transform);
        // Channels may differ by up to 3, for rounding in sampling and blending; the pixels
        // counted are those that differ by more.
        Difference d = compare(fast, slow, 3);
        // Rounding of the fixed-point walk may move a pixel centre across an edge.
        EXPECT_LE(d.pixels, 3);
        EXPECT_LT(compare(fast, Image(48, 48, BACKGROUND), 0).pixels, 48 * 48)
            << "nothing was drawn";
    }
}

TEST(Blit, TintOpacityAndSubRectangleMatchTheReference) {
    Image source = testSprite(32);
    // Starts inside the picture and ends before its far edges. Sampling that strays out of the
    // part would pick up neighbouring source pixels and show as a difference from the reference.
    IntRect part{4, 6, 20, 18};
    // Both recolours and fades, as its alpha is 160. It is premultiplied like the pixels it is
    // multiplied with.
    uint32_t tint = pixel::premultiply(Color4B(255, 128, 30, 160));
    for (AffineTransform m :
         {AffineTransform::translation(3, 3), AffineTransform{1.5f, 0, 0, 1.5f, 0.4f, 0.2f},
          rotation(12).concat(AffineTransform::translation(8.2f, 2.1f))}) {
        Image fast(40, 40, BACKGROUND), slow(40, 40, BACKGROUND);
        raster::drawImage(fast, fast.bounds(), source, part, m, tint);
        reference::drawImage(slow, slow.bounds(), source, part, m, tint);
        EXPECT_LE(compare(fast, slow, 3).pixels, 3);
    }
}

TEST(Blit, DegenerateTransformsStayInsideTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AffineTransform cases[] = {
        {1, 0, 0, 1, nan, 3}, {1e9f, 0, 0, 1e9f, -5e9f, -5e9f},    {1e-9f, 0, 0, 1e-9f, 4, 4},
        {0, 0, 0, 0, 3, 3},   {1e-9f, 1e-9f, -1e-9f, 1e-9f, 5, 5}, {3e8f, 1, -1, 3e8f, 0, 0},
    };
    Image source = testSprite(8);
    for (const AffineTransform& m : cases) {
        Image target(16, 16, BACKGROUND);
        // The clip begins at column and row 2. Whatever such a transform makes of the picture, row
        // 0 and column 0 checked below lie outside it and must keep the background.
        raster::drawImage(target, IntRect{2, 2, 12, 12}, source, source.bounds(), m);
        raster::fillGradient(target, IntRect{2, 2, 12, 12}, m, Rect(0, 0, 4, 4),
                             Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(target.pixel(i, 0), BACKGROUND);
            EXPECT_EQ(target.pixel(0, i), BACKGROUND);
        }
    }
}

TEST(Blit, TransformsWhoseInverseOverflowsDrawNothing) {
    // Scales of 1e20 cover the target, but their determinant overflows, so the
    // inverse is made of zeros, infinities and NaN.
    const AffineTransform cases[] = {
        {1e20f, 0, 0, 1e20f, -2e20f, -2e20f},
        {1e20f, 1e19f, 0, 1e20f, -2e20f, -2e20f},
        {1e20f, 0, 1e19f, -1e20f, -2e20f, 2e20f},
    };
    Image source = testSprite(8);
    for (const AffineTransform& m : cases) {
        Image target(16, 16, BACKGROUND);
        raster::drawImage(target, target.bounds(), source, source.bounds(), m);
        // The same draw with a translucent tint, equal in all four channels, so that the tinted
        // way of drawing meets these transforms too.
        raster::drawImage(target, target.bounds(), source, source.bounds(), m, 0x80808080u);
        raster::fillGradient(target, target.bounds(), m, Rect(0, 0, 4, 4), Color4B(255, 0, 0, 255),
                             Color4B(0, 0, 255, 255));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Ends the test at the first wrong pixel rather than reporting up to 256 of them,
                // and names the matrix that caused it.
                ASSERT_EQ(target.pixel(x, y), BACKGROUND) << m.a << " " << m.b << " " << m.c;
            }
        }
    }
}

TEST(Blit, RectanglesReachingPastIntMaxAreCutIn64Bits) {
    constexpr int big = std::numeric_limits<int>::max();
    // Constant evaluation refuses signed overflow, so these fail to compile where
    // the edges are summed in int.
    static_assert(IntRect{big - 5, 0, 10, 4}.intersection(IntRect{0, 0, 8, 8}).isEmpty());
    // The first rectangle runs from big - 5 to big + 5, the second from big - 8 to big - 2. They
    // share big - 5 to big - 2, which is 3 columns.
    static_assert(IntRect{big - 5, 0, 10, 4}.intersection(IntRect{big - 8, 0, 6, 4}) ==
                  IntRect{big - 5, 0, 3, 4});
    Image source = testSprite(8);
    Image target(8, 8, BACKGROUND);
    // The part lies far beyond the 8 by 8 source, so it holds no pixels. The translation would
    // bring it to the target's left edge, where a wrapped right edge could show.
    raster::drawImage(target, target.bounds(), source, IntRect{big - 5, 0, 10, 4},
                      AffineTransform::translation(-(big - 5.f), 0));
    // The same on the vertical axis and with a scale, where the bottom edge big - 1 + 10 does not
    // fit an int.
    raster::drawImage(target, target.bounds(), source, IntRect{2, big - 1, 4, 10},
                      AffineTransform{2, 0, 0, 2, 0, 0});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(target.pixel(x, y), BACKGROUND);
        }
    }
}

TEST(Blit, ClipKeepsEveryPixelOutsideIt) {
    Image source(20, 20, pixel::premultiply(Color4B(255, 0, 0, 255)));
    Image target(20, 20);
    // Turned and slightly enlarged, the opaque picture still covers the whole clip. The loop can
    // therefore test both ways: every pixel in columns 5 to 8 and rows 6 to 8 is drawn, and no
    // other is.
    raster::drawImage(target, IntRect{5, 6, 4, 3}, source, source.bounds(),
                      AffineTransform{1.1f, 0.2f, -0.2f, 1.1f, 0, 0});
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
            // The target starts transparent and the picture is opaque, so a nonzero pixel means a
            // drawn one.
            EXPECT_EQ(target.pixel(x, y) != 0, inside) << x << "," << y;
        }
    }
}

// The round picture mask: the mask replaces the target, the picture is then kept
// only as far as the mask is opaque, so the soft rim of the disc stays soft.
TEST(Blit, MaskBlendFactorsCutASoftRoundPicture) {
    const int size = 24;
    Image mask(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - 12, y + 0.5f - 12);
            // A disc of radius 11 around the centre at 12, fading out over its last pixel, so the
            // corners are fully transparent.
            auto a = static_cast<uint8_t>(std::lround(std::clamp(11 - d, 0.f, 1.f) * 255));
            mask.setPixel(x, y, pixel::premultiply(Color4B(10, 200, 10, a)));
        }
    }
    const uint32_t picture = pixel::premultiply(Color4B(200, 40, 90, 255));
    Image photo(size, size, picture);
    Image target(size, size, pixel::premultiply(Color4B(255, 255, 255, 255)));
    // Replacing writes the mask's transparent pixels too. Ordinary blending would leave the white
    // target opaque there, and the next draw would keep the picture in the corners.
    raster::drawImage(target, target.bounds(), mask, mask.bounds(), AffineTransform(), 0xFFFFFFFFu,
                      BlendFunc::replace());
    // Scales the picture by the alpha now in the target. The photo is opaque, so the result takes
    // over the mask's alpha exactly, as the loop below checks.
    raster::drawImage(target, target.bounds(), photo, photo.bounds(), AffineTransform(),
                      0xFFFFFFFFu, BlendFunc::maskedByDestination());

    EXPECT_EQ(target.pixel(0, 0), 0u) << "outside the disc the result is transparent";
    EXPECT_EQ(target.pixel(12, 12), picture) << "inside it the picture is untouched";
    int soft = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t a = pixel::alpha(target.pixel(x, y));
            EXPECT_EQ(a, pixel::alpha(mask.pixel(x, y)));
            if (a > 0 && a < 255) {
                ++soft;
                // Pixels are premultiplied, so a fainter rim also has a smaller stored red: at
                // alpha 128 it is 200 * 128 / 255, about 100.
                EXPECT_NEAR(pixel::red(target.pixel(x, y)), 200 * a / 255.0, 1)
                    << "the rim keeps the picture's colour, only fainter";
            }
        }
    }
    // Without this a mask with a hard edge would pass, as the colour check above would never run.
    EXPECT_GT(soft, 20);
}

TEST(Blit, MaskDrawMatchesTheReferenceAtEveryWidthAndCoverage) {
    // Widths around the four-pixel steps and the sixteen-column scan, with runs
    // of full coverage of every short length between edge pixels, as text has
    // them, and every value in between; opaque and translucent colours over
    // opaque and translucent targets; clips that cut runs and rows.
    for (int width : {1, 3, 4, 5, 8, 9, 15, 16, 17, 31, 33, 47}) {
        AlphaMask mask = textLikeMask(width);
        CoverageRuns runs(mask);
        for (uint32_t background : {BACKGROUND, pixel::premultiply(Color4B(200, 30, 60, 120))}) {
            for (uint32_t color : {pixel::premultiply(Color4B(250, 240, 10, 255)),
                                   pixel::premultiply(Color4B(30, 200, 120, 140))}) {
                // The first clip holds the whole mask. The second cuts it: for width 16 it is
                // columns 7 to 15 and rows 4 to 6, and with the mask drawn at (2, 3) that leaves
                // its columns 5 to 13 and rows 1 to 3.
                for (IntRect clip :
                     {IntRect{0, 0, 54, 10}, IntRect{3 + width / 4, 4, width / 2 + 1, 3}}) {
                    SCOPED_TRACE(testing::Message() << "width " << width << " clip x " << clip.x);
                    Image fast(56, 10, background), slow(56, 10, background);
                    raster::drawMask(fast, clip, runs, 2, 3, color);
                    // The reference has no mask draw of its own here: it draws the coverage as a
                    // picture and takes the colour as its tint.
                    reference::drawImage(slow, clip, coverageImage(mask),
                                         IntRect{0, 0, width, mask.height()},
                                         AffineTransform::translation(2, 3), color);
                    // The mask sits on whole pixels, so no pixel may fall on the other side of an
                    // edge. The limit is a rounding step of 1 in any channel, with no pixels
                    // excepted.
                    EXPECT_LE(compare(fast, slow, 1).maxChannel, 1);
                }
            }
        }
    }
}

TEST(Blit, GlyphAlphaComposesOverCoverageExactly) {
    // Widths around the four- and sixteen-pixel steps; coverage already there
    // (glyphs that touch) and none (glyphs apart), every alpha on the way.
    for (int width : {1, 3, 4, 5, 15, 16, 17, 21, 36}) {
        SCOPED_TRACE(width);
        std::vector<uint32_t> glyph(static_cast<size_t>(width));
        std::vector<uint8_t> composed(static_cast<size_t>(width)), expected(glyph.size());
        for (int x = 0; x < width; ++x) {
            auto a = static_cast<uint32_t>((x * 53 + 7) % 256);
            // White premultiplied by its alpha, so all four channels hold the same value.
            glyph[static_cast<size_t>(x)] = pixel::pack(a, a, a, a);
            // Every third column starts without coverage, where the result must be the glyph's
            // alpha alone.
            composed[static_cast<size_t>(x)] =
                static_cast<uint8_t>(x % 3 == 0 ? 0 : (x * 29) % 256);
            // What is already there shows through as far as the glyph is transparent. At column 1
            // the glyph has 60 over a coverage of 29: 29 * 195 / 255 is about 22, which makes 82.
            // The sum cannot pass 255, because the second term is at most 255 - a.
            expected[static_cast<size_t>(x)] =
                static_cast<uint8_t>(a + pixel::mul255(composed[static_cast<size_t>(x)], 255 - a));
        }
        span::alphaOverMaskRow(composed.data(), glyph.data(), width);
        EXPECT_EQ(composed, expected);
    }
}

TEST(Blit, CoverageRunsGiveBackTheMaskTheyWereMadeFrom) {
    for (int width : {1, 4, 15, 16, 17, 33, 47}) {
        SCOPED_TRACE(width);
        AlphaMask mask = textLikeMask(width);
        AlphaMask back = CoverageRuns(mask).expanded();
        // The sizes are settled first, since the row comparison reads width bytes from both masks.
        ASSERT_EQ(back.width(), width);
        ASSERT_EQ(back.height(), mask.height());
        for (int y = 0; y < mask.height(); ++y) {
            EXPECT_TRUE(std::equal(mask.row(y), mask.row(y) + width, back.row(y))) << "row " << y;
        }
    }
    // One column past the limit gives empty runs for the whole mask, not runs for the part that
    // would fit.
    EXPECT_TRUE(CoverageRuns(AlphaMask(CoverageRuns::MAX_WIDTH + 1, 2)).empty())
        << "columns beyond 16 bits are not kept";
}
