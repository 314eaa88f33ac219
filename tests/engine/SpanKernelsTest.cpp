// The row kernels of every instruction-set level this machine runs against the
// scalar reference, one operation at a time on rows of every length around the
// vector steps; and whole image draws, with each level forced in turn, against
// the plain reference blit.
#include "engine/render/SpanKernels.h"
#include "engine/render/Pixel.h"
#include "engine/render/Raster.h"
#include "tests/engine/RenderReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace engine;
using span::Kernels;
using span::SimdLevel;

namespace {

// Feeds the same random rows to each level's kernels and to the scalar ones and compares the
// results, then draws whole images through the active level. kernelsFor gives a level's table, or
// null where the level cannot run, and the parameterised suite repeats its tests for each level
// that has one. The row tests call those tables directly, while the level and image tests switch
// the process-wide active level and have to put it back. Fixed seeds make a failing row
// reproducible.
const SimdLevel LEVELS[] = {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Neon};

// Keeps the order of LEVELS, which the tests rely on: front() is taken as the scalar reference and
// back() as the best level. With SSE2 and AVX2 present the result is Scalar, Sse2, Avx2.
std::vector<SimdLevel> availableLevels() {
    std::vector<SimdLevel> found;
    for (SimdLevel level : LEVELS) {
        if (span::kernelsFor(level)) {
            found.push_back(level);
        }
    }
    return found;
}

// Premultiplied pixels with runs of opaque and empty ones (the kernels' skips)
// and fully covered glyph white, between arbitrary translucent ones; or a
// glyph's coverage row, whose solid strokes are runs of opaque white long
// enough for a whole vector step of them (the tinted blend's shortcut).
std::vector<uint32_t> pixels(std::mt19937& random, int count) {
    std::vector<uint32_t> out(static_cast<size_t>(count));
    const int mode = static_cast<int>(random() % 5);
    if (mode == 4) {
        for (int i = 0; i < count;) {
            const int run = 1 + static_cast<int>(random() % 20);
            const bool stroke = random() % 2 != 0;
            for (int k = 0; k < run && i < count; ++k, ++i) {
                const auto edge = static_cast<uint32_t>(random() % 256);
                out[static_cast<size_t>(i)] = stroke ? 0xFFFFFFFFu : edge * 0x01010101u;
            }
        }
        return out;
    }
    for (uint32_t& p : out) {
        uint32_t a = mode == 0 ? 255 : mode == 1 ? 0 : random() % 256;
        if (mode == 3 && random() % 3 == 0) {
            a = random() % 2 ? 255 : 0;
        }
        p = pixel::premultiply(Color4B(static_cast<uint8_t>(random()),
                                       static_cast<uint8_t>(random()),
                                       static_cast<uint8_t>(random()), static_cast<uint8_t>(a)));
        if (mode == 3 && random() % 5 == 0) {
            p = 0xFFFFFFFFu;
        }
    }
    return out;
}

// Largest difference between matching bytes, whatever channel each byte holds. For 0x80102030 and
// 0x80112233 the bytes differ by 3, 2, 1 and 0, so the result is 3. The casts to int come before
// the subtraction because an unsigned one would wrap below zero.
int worstChannel(uint32_t p, uint32_t q) {
    int worst = 0;
    for (int s = 0; s < 32; s += 8) {
        worst = std::max(
            worst, std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF)));
    }
    return worst;
}

// Rows long enough for a head, several full vector steps and a tail at any of
// the alignments a frame row can start at.
constexpr int MAX_ROW = 70;

class SpanKernelsTest : public ::testing::TestWithParam<SimdLevel> {
protected:
    // The active level is shared by the whole process, so a level forced by one test would
    // otherwise carry over into the next.
    void TearDown() override { span::useLevel(span::bestLevel()); }
    // Dereferences without a check: the parameters come from availableLevels(), which leaves out
    // levels whose table is null.
    const Kernels& kernels() const { return *span::kernelsFor(GetParam()); }
    const Kernels& reference() const { return *span::kernelsFor(SimdLevel::Scalar); }
};

// The label becomes part of the test name, so GoogleTest needs it to be unique per level and made
// of letters, digits and underscores.
std::string levelLabel(const ::testing::TestParamInfo<SimdLevel>& info) {
    return span::levelName(info.param);
}

} // namespace

TEST(SpanKernelLevels, TheBestLevelIsChosenAndOthersCanBeForced) {
    std::vector<SimdLevel> levels = availableLevels();
    // Has to be fatal, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), SimdLevel::Scalar) << "the reference is always there";
    EXPECT_EQ(span::bestLevel(), levels.back());
#if defined(__x86_64__)
    EXPECT_NE(span::kernelsFor(SimdLevel::Sse2), nullptr) << "every x86-64 has SSE2";
    EXPECT_EQ(span::kernelsFor(SimdLevel::Neon), nullptr);
#elif defined(__aarch64__)
    EXPECT_EQ(span::bestLevel(), SimdLevel::Neon) << "every aarch64 has NEON";
    EXPECT_EQ(span::kernelsFor(SimdLevel::Sse2), nullptr);
#endif
    for (SimdLevel level : levels) {
        ASSERT_TRUE(span::useLevel(level));
        EXPECT_EQ(span::activeLevel(), level);
        // Compares addresses: the active table must be the level's own table, not an equal copy.
        EXPECT_EQ(&span::activeKernels(), span::kernelsFor(level));
    }
    // The loop above ended on levels.back(), so that level must still be active after each
    // refusal.
    for (SimdLevel level : LEVELS) {
        if (!span::kernelsFor(level)) {
            EXPECT_FALSE(span::useLevel(level)) << span::levelName(level);
            EXPECT_EQ(span::activeLevel(), levels.back()) << "a refused level changes nothing";
        }
    }
    // This test has no fixture to restore the level for it.
    span::useLevel(span::bestLevel());
}

TEST_P(SpanKernelsTest, RowBlendsAndFillsMatchTheScalarKernels) {
    std::mt19937 random(20261225);
    const uint32_t tints[] = {0xFFFFFFFFu, pixel::premultiply(Color4B(255, 128, 30, 160)),
                              pixel::premultiply(Color4B(20, 200, 90, 255))};
    for (int round = 0; round < 6; ++round) {
        for (int count = 0; count <= MAX_ROW - 4; ++count) {
            SCOPED_TRACE(testing::Message() << "round " << round << " count " << count);
            // An offset into a larger buffer moves the row's alignment.
            const int at = round % 4;
            std::vector<uint32_t> src = pixels(random, MAX_ROW), lower = pixels(random, MAX_ROW);
            std::vector<uint32_t> dst = pixels(random, MAX_ROW);
            uint32_t color = pixels(random, 1)[0];
            uint32_t wy = round == 0 ? 0 : static_cast<uint32_t>(random() % 256);
            uint32_t tint = tints[round % 3];

            auto same = [&](auto operation) {
                std::vector<uint32_t> fast = dst, slow = dst;
                operation(kernels(), fast.data() + at);
                operation(reference(), slow.data() + at);
                EXPECT_EQ(fast, slow);
            };
            same([&](const Kernels& k, uint32_t* d) { k.overRow(d, src.data() + at, count); });
            same([&](const Kernels& k, uint32_t* d) { k.overColor(d, count, color); });
            same([&](const Kernels& k, uint32_t* d) { k.fill(d, count, color); });
            same([&](const Kernels& k, uint32_t* d) {
                k.overRowTinted(d, src.data() + at, count, tint);
            });
            same([&](const Kernels& k, uint32_t* d) {
                k.mixRowsOver(d, src.data() + at, lower.data() + at, count, wy);
            });
            same([&](const Kernels& k, uint32_t* d) {
                k.mixRows(d, src.data() + at, lower.data() + at, count, wy);
            });
            same([&](const Kernels& k, uint32_t* d) {
                k.maskedByDestinationRow(d, src.data() + at, count);
            });
        }
    }
}

TEST_P(SpanKernelsTest, ResamplingAndCoverageMatchTheScalarKernels) {
    std::mt19937 random(7);
    for (int count = 0; count <= MAX_ROW - 4; ++count) {
        SCOPED_TRACE(count);
        std::vector<uint32_t> row = pixels(random, MAX_ROW), dst = pixels(random, MAX_ROW);
        uint32_t color = pixels(random, 1)[0];
        uint32_t opaque = color | 0xFF000000u;

        // Columns as a scaled draw makes them: start pixels and 16-bit weights.
        std::vector<int> start(static_cast<size_t>(count));
        // Eight weights per output pixel: four lanes for the left source pixel, then four for the
        // right one. They add up to 256 per lane, so w = 64 gives 192 four times and then 64 four
        // times.
        std::vector<uint16_t> weights(static_cast<size_t>(count) * 8);
        for (int k = 0; k < count; ++k) {
            // At most 68, which keeps the right neighbour at 69 inside the row.
            start[k] = static_cast<int>(random() % (MAX_ROW - 1));
            // The remainder by 257 includes both ends, 0 and 256, where one neighbour takes the
            // full weight.
            auto w = static_cast<uint16_t>(random() % 257);
            for (int lane = 0; lane < 4; ++lane) {
                weights[k * 8 + lane] = static_cast<uint16_t>(256 - w);
                weights[k * 8 + 4 + lane] = w;
            }
        }
        std::vector<uint32_t> fast(static_cast<size_t>(count)), slow(fast.size());
        kernels().resampleRow(fast.data(), row.data(), start.data(), weights.data(), count);
        reference().resampleRow(slow.data(), row.data(), start.data(), weights.data(), count);
        EXPECT_EQ(fast, slow);

        // Coverage: runs of full pixels and scattered edge pixels, both colours.
        std::vector<CoverageRun> runs;
        // The second number is x + 1 + x % 5, giving (0, 1), (7, 10) and (14, 19). A run may pass
        // count, as 19 does when count is 18, but the destination has 70 pixels for every count.
        for (int x = 0; x + 3 < count; x += 7) {
            runs.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(x + 1 + x % 5)});
        }
        std::vector<uint16_t> columns;
        std::vector<uint8_t> coverage;
        // Steps of one to three keep the columns rising without duplicates, some adjacent and some
        // apart.
        for (int x = 0; x < count; x += 1 + static_cast<int>(random() % 3)) {
            columns.push_back(static_cast<uint16_t>(x));
            coverage.push_back(static_cast<uint8_t>(random()));
        }
        for (uint32_t c : {color, opaque}) {
            std::vector<uint32_t> a = dst, b = dst;
            kernels().fillRuns(a.data(), 1, runs.data(), static_cast<int>(runs.size()), c);
            reference().fillRuns(b.data(), 1, runs.data(), static_cast<int>(runs.size()), c);
            EXPECT_EQ(a, b);
            // Continues on the pixels fillRuns has just written, so a mismatch there can show up
            // again in the second comparison.
            kernels().overCoveredPixels(a.data(), 1, columns.data(), coverage.data(),
                                        static_cast<int>(columns.size()), c);
            reference().overCoveredPixels(b.data(), 1, columns.data(), coverage.data(),
                                          static_cast<int>(columns.size()), c);
            EXPECT_EQ(a, b);
        }

        std::vector<uint8_t> maskFast(static_cast<size_t>(count)), maskSlow;
        for (uint8_t& m : maskFast) {
            m = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
        }
        // Copied before the calls because the mask is both input and output.
        maskSlow = maskFast;
        kernels().alphaOverMaskRow(maskFast.data(), row.data(), count);
        reference().alphaOverMaskRow(maskSlow.data(), row.data(), count);
        EXPECT_EQ(maskFast, maskSlow);
    }
    // The bilinear sample mixes in another order: one level per channel apart at most.
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint32_t> p = pixels(random, 4);
        uint32_t wx = random() % 257, wy = random() % 257;
        ASSERT_LE(worstChannel(kernels().bilinear(p[0], p[1], p[2], p[3], wx, wy),
                               reference().bilinear(p[0], p[1], p[2], p[3], wx, wy)),
                  1);
    }
}

TEST_P(SpanKernelsTest, ImageDrawsAtThisLevelMatchTheReferenceBlit) {
    // drawImage takes its kernels from the active level, so the level must be set before any
    // drawing.
    ASSERT_TRUE(span::useLevel(GetParam()));
    Image source(37, 29);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // An ellipse with a soft rim around the centre (18.5, 14.5): opaque up to distance 16,
            // empty from 17 on. In row 14, column 34 lies at distance 16 and gets alpha 255, while
            // column 35 lies at 17 and gets 0.
            float d = std::hypot(x + 0.5f - 18.5f, (y + 0.5f - 14.5f) * 1.3f);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(17.f - d, 0.f, 1.f) * 255));
            source.setPixel(x, y,
                            pixel::premultiply(Color4B(static_cast<uint8_t>(x * 7),
                                                       static_cast<uint8_t>(y * 8), 150, a)));
        }
    }
    auto rotation = [](float degrees) {
        float t = degrees * std::numbers::pi_v<float> / 180;
        return AffineTransform{std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0};
    };
    // Translucent, so the alpha left in the target is compared as well as the colours.
    const uint32_t background = pixel::premultiply(Color4B(40, 90, 160, 200));
    const uint32_t tint = pixel::premultiply(Color4B(255, 128, 30, 160));
    // A whole-pixel move, an enlargement, a mirrored reduction and two rotations. The enlarged
    // picture ends at 37 * 1.7 + 2.2 = 65.1, past the 64-pixel target, so clipping is covered too;
    // the mirrored one spans 20.6 to 50.2.
    const AffineTransform transforms[] = {
        AffineTransform::translation(5, 3),
        {1.7f, 0, 0, 1.45f, 2.2f, 1.1f},
        {-0.8f, 0, 0, 0.6f, 50.2f, 6.3f},
        rotation(30).concat(AffineTransform::translation(30.3f, 4.2f)),
        rotation(-118).concat(AffineTransform::translation(50.1f, 48.6f)),
    };
    for (const AffineTransform& m : transforms) {
        for (uint32_t t : {0xFFFFFFFFu, tint}) {
            SCOPED_TRACE(testing::Message() << "a " << m.a << " b " << m.b << " tint " << t);
            Image fast(64, 60, background), slow(64, 60, background);
            // Leaves a margin on all four sides. The comparison covers the full image, so a draw
            // outside the clip counts as a difference.
            IntRect clip{1, 2, 61, 57};
            raster::drawImage(fast, clip, source, source.bounds(), m, t);
            reference::drawImage(slow, clip, source, source.bounds(), m, t);
            int off = 0;
            for (size_t i = 0; i < fast.pixels().size(); ++i) {
                // Adds one for each pixel whose worst channel is more than 3 levels off; smaller
                // differences are not counted.
                off += worstChannel(fast.pixels()[i], slow.pixels()[i]) > 3;
            }
            // Rounding of the fixed-point walk may move a pixel centre across an edge.
            EXPECT_LE(off, 3);
        }
    }
}

TEST_P(SpanKernelsTest, MaskedDrawsAtThisLevelMatchTheReferenceBlit) {
    // The round mask's pass: a picture kept only as far as the target is opaque,
    // drawn upside down at its own size (as the masker draws) and scaled.
    ASSERT_TRUE(span::useLevel(GetParam()));
    std::mt19937 random(25);
    Image source(41, 33);
    for (uint32_t& p : source.pixels()) {
        p = pixels(random, 1)[0];
    }
    Image mask(48, 40);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            float d = std::hypot(x + 0.5f - 24.f, y + 0.5f - 20.f);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(18.f - d, 0.f, 1.f) * 255));
            mask.setPixel(x, y, pixel::premultiply(Color4B(255, 255, 255, a)));
        }
    }
    const AffineTransform transforms[] = {
        AffineTransform::translation(3, 4),
        {1, 0, 0, -1, 3, 37},
        {1.15f, 0, 0, -1.1f, 0.4f, 38.2f},
    };
    for (const AffineTransform& m : transforms) {
        SCOPED_TRACE(testing::Message() << "a " << m.a << " d " << m.d);
        Image fast = mask, slow = mask;
        raster::drawImage(fast, fast.bounds(), source, source.bounds(), m, 0xFFFFFFFFu,
                          BlendFunc::maskedByDestination());
        reference::drawImage(slow, slow.bounds(), source, source.bounds(), m, 0xFFFFFFFFu,
                             BlendFunc::maskedByDestination());
        int off = 0;
        for (size_t i = 0; i < fast.pixels().size(); ++i) {
            off += worstChannel(fast.pixels()[i], slow.pixels()[i]) > 3;
        }
        EXPECT_LE(off, 3);
    }
}

// Levels this machine lacks get no test instances at all, so they do not appear as skipped.
INSTANTIATE_TEST_SUITE_P(EveryLevel, SpanKernelsTest, ::testing::ValuesIn(availableLevels()),
                         levelLabel);
