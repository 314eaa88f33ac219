// The engine built with VELMORA_SCALAR_SPANS draws with the plain kernels on
// every processor: only the scalar level is offered, and premultiplying takes
// the plain loop with the per-pixel rule's bits. The dispatch and premultiply
// units are compiled here with the option, beside the plain kernels, so both
// architectures check it without a second engine build.
#include "engine/render/Pixel.h"
#include "engine/render/Premultiply.h"
#include "engine/render/SpanKernels.h"
#include "engine/render/SpanOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace engine;
using span::SimdLevel;

TEST(ScalarSpans, OnlyThePlainKernelsAreOffered) {
    EXPECT_EQ(span::bestLevel(), SimdLevel::Scalar);
    EXPECT_EQ(span::activeLevel(), SimdLevel::Scalar);
    EXPECT_EQ(&span::activeKernels(), span::kernelsFor(SimdLevel::Scalar));
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Neon}) {
        EXPECT_EQ(span::kernelsFor(level), nullptr) << span::levelName(level);
        EXPECT_FALSE(span::useLevel(level)) << span::levelName(level);
    }
    EXPECT_EQ(span::activeLevel(), SimdLevel::Scalar);
}

TEST(ScalarSpans, RowsAndPremultiplyingGiveThePerPixelRule) {
    std::mt19937 random(19);
    std::vector<uint32_t> src(37), dst(37);
    for (uint32_t& p : src) {
        // Premultiplied: every channel at most the alpha.
        const auto c = static_cast<uint32_t>(random());
        const uint32_t a = c >> 24;
        p = pixel::pack((c & 0xFF) % (a + 1), ((c >> 8) & 0xFF) % (a + 1),
                        ((c >> 16) & 0xFF) % (a + 1), a);
    }
    for (uint32_t& p : dst) {
        p = pixel::pack(40, 80, 120, 255);
    }
    std::vector<uint32_t> expected = dst;
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (pixel::alpha(src[i]) != 0) {
            expected[i] = pixel::over(src[i], expected[i]);
        }
    }
    span::overRow(dst.data(), src.data(), static_cast<int>(dst.size()));
    EXPECT_EQ(dst, expected);

    std::vector<uint32_t> straight(41);
    for (uint32_t& p : straight) {
        p = static_cast<uint32_t>(random());
    }
    straight[5] |= 0xFF000000u; // an opaque pixel stays as it is
    std::vector<uint32_t> rule = straight;
    for (uint32_t& p : rule) {
        const uint32_t a = pixel::alpha(p);
        p = pixel::pack(pixel::mul255(pixel::red(p), a), pixel::mul255(pixel::green(p), a),
                        pixel::mul255(pixel::blue(p), a), a);
    }
    premultiplyInPlace(straight.data(), straight.size());
    EXPECT_EQ(straight, rule);
}
