// Scaled pictures served from the renderer's picture cache: what they show
// against the plain reference at their whole-pixel place, that changed pixels
// are never shown stale, and the cache's byte bound and order of eviction.
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/RenderReference.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr int FRAME = 48;
const uint32_t BACKGROUND = pixel::premultiply(Color4B(40, 90, 160, 255));

// Soft-edged disc over a colour ramp: edges, gradients and alpha all show.
Image testPicture(int size) {
    Image image(size, size);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float a = std::clamp(r - std::hypot(x + 0.5f - r, y + 0.5f - r), 0.f, 1.f);
            Color4B c(static_cast<uint8_t>(x * 255 / size), static_cast<uint8_t>(y * 255 / size),
                      200, static_cast<uint8_t>(std::lround(a * 255)));
            image.setPixel(x, y, pixel::premultiply(c));
        }
    }
    return image;
}

int worstChannel(uint32_t p, uint32_t q) {
    int worst = 0;
    for (int s = 0; s < 32; s += 8) {
        worst = std::max(
            worst, std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF)));
    }
    return worst;
}

int pixelsOff(const Image& a, const Image& b, int tolerance) {
    int off = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) {
        off += worstChannel(a.pixels()[i], b.pixels()[i]) > tolerance;
    }
    return off;
}

// One pixel per design unit, y up.
void startFrame(Renderer& renderer) {
    renderer.beginFrame(FRAME, FRAME, Color4B(40, 90, 160, 255));
    renderer.setDesignSize(Size(FRAME, FRAME));
}

} // namespace

TEST(PictureCache, ScaledDrawsFromTheCacheMatchTheReferenceAtTheirWholePixelPlace) {
    Ref<Texture> texture = Texture::create(testPicture(16));
    struct Case {
        const char* name;
        IntRect source;
        Rect local;       // design units, y up
        IntRect expected; // pixels, y down: where the resampled picture lands
        bool flipX = false, flipY = false;
        Color4B tint = Color4B(255, 255, 255, 255);
    };
    const Case cases[] = {
        {"scaled up", {0, 0, 16, 16}, {3, 5, 40, 40}, {3, 3, 40, 40}},
        {"scaled down, unevenly", {0, 0, 16, 16}, {10, 20, 9, 12}, {10, 16, 9, 12}},
        {"fractional place", {0, 0, 16, 16}, {3.3f, 5.6f, 24, 24}, {3, 18, 24, 24}},
        {"mirrored both ways", {0, 0, 16, 16}, {4, 4, 32, 20}, {4, 24, 32, 20}, true, true},
        {"tinted part",
         {2, 3, 10, 9},
         {1, 1, 30, 27},
         {1, 20, 30, 27},
         false,
         false,
         Color4B(255, 120, 40, 170)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer renderer;
        DrawStyle style;
        style.pictureId = texture->pictureId();
        style.flipX = c.flipX;
        style.flipY = c.flipY;
        style.color = Color3B(c.tint.r, c.tint.g, c.tint.b);
        style.opacity = c.tint.a;
        // The first draw resamples in place; the second keeps the picture; the
        // third is a blit of the kept one.
        for (int draw = 0; draw < 3; ++draw) {
            startFrame(renderer);
            renderer.drawImage(AffineTransform(), texture->image(), c.source, c.local, style);
        }
        EXPECT_EQ(renderer.pictureCache().readyCount(), 1u);

        Image expected(FRAME, FRAME, BACKGROUND);
        const IntRect& e = c.expected;
        float a = static_cast<float>(e.width) / c.source.width;
        float d = static_cast<float>(e.height) / c.source.height;
        float ax = c.flipX ? -a : a, dy = c.flipY ? -d : d;
        AffineTransform fit{ax,
                            0,
                            0,
                            dy,
                            (c.flipX ? e.right() : e.x) - ax * c.source.x,
                            (c.flipY ? e.bottom() : e.y) - dy * c.source.y};
        reference::drawImage(expected, expected.bounds(), texture->image(), c.source, fit,
                             pixel::premultiply(c.tint));
        EXPECT_LE(pixelsOff(renderer.frameBuffer(), expected, 3), 3);
    }
}

TEST(PictureCache, ChangedPixelsAreNeverShownFromTheOldPicture) {
    Ref<Texture> texture =
        Texture::create(Image(8, 8, pixel::premultiply(Color4B(255, 0, 0, 255))));
    Renderer renderer;
    auto drawTwice = [&] {
        for (int draw = 0; draw < 2; ++draw) {
            DrawStyle style;
            style.pictureId = texture->pictureId();
            startFrame(renderer);
            renderer.drawImage(AffineTransform(), texture->image(), texture->image().bounds(),
                               Rect(0, 0, 24, 24), style);
        }
        return pixel::unpremultiply(renderer.frameBuffer().pixel(10, 40));
    };
    EXPECT_EQ(drawTwice(), Color4B(255, 0, 0, 255));
    texture->mutableImage().fill(pixel::premultiply(Color4B(0, 255, 0, 255)));
    EXPECT_EQ(drawTwice(), Color4B(0, 255, 0, 255));
}

TEST(PictureCache, SizesShownOnceAreNotKept) {
    Ref<Texture> texture = Texture::create(testPicture(16));
    Renderer renderer;
    DrawStyle style;
    style.pictureId = texture->pictureId();
    for (int frame = 0; frame < 20; ++frame) { // a picture growing frame by frame
        startFrame(renderer);
        float side = 20 + static_cast<float>(frame);
        renderer.drawImage(AffineTransform(), texture->image(), texture->image().bounds(),
                           Rect(0, 0, side, side), style);
    }
    EXPECT_EQ(renderer.pictureCache().readyCount(), 0u);
}

TEST(PictureCache, StaysWithinItsBudgetAndDropsTheLeastRecentlyUsed) {
    PictureCache cache(4 * 1024 * 1024);
    auto key = [](uint64_t id) { return PictureKey{id, {0, 0, 1, 1}, 256, 256, false, false}; };
    // 256 KiB each: fifteen fit beside the per-entry charge, each one more
    // pushes out the least recently used.
    for (uint64_t id = 1; id <= 20; ++id) {
        ASSERT_TRUE(cache.insert(key(id), Image(256, 256)));
        if (id == 8) {
            ASSERT_TRUE(cache.find(key(1))); // used again: no longer the oldest
        }
        EXPECT_LE(cache.bytes(), cache.budget());
    }
    EXPECT_TRUE(cache.find(key(1)));
    EXPECT_FALSE(cache.find(key(2)));
    EXPECT_TRUE(cache.find(key(20)));

    // A picture bigger than a quarter of the budget would churn everything out.
    EXPECT_FALSE(cache.insert(key(99), Image(1024, 1024)));
    EXPECT_TRUE(cache.find(key(20)));

    EXPECT_FALSE(cache.noteMiss(key(50)));
    EXPECT_FALSE(cache.find(key(50))); // noted, nothing to show yet
    EXPECT_TRUE(cache.noteMiss(key(50)));

    cache.setBudget(1024 * 1024);
    EXPECT_LE(cache.bytes(), 1024u * 1024u);
    EXPECT_TRUE(cache.find(key(20)));
}
