// PNG's row filters built with VELMORA_SCALAR_SPANS take the code without SSE2
// that arm64 runs (four-byte pixels added a word at a time): checked here
// against the filters' definitions byte by byte, on every processor.
#include "engine/render/PngCodecRowFilters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// What PNG predicts for a byte from its left neighbour a, the byte above b and the one above left
// c. Filter 4 takes whichever is nearest to a + b - c, ties going to a, then b: for 100, 50 and 60
// that is 90, so a wins. The sums are made in int, so nothing wraps before the final cast.
uint8_t predicted(int filter, int a, int b, int c) {
    switch (filter) {
    case 1:
        return static_cast<uint8_t>(a);
    case 2:
        return static_cast<uint8_t>(b);
    case 3:
        return static_cast<uint8_t>((a + b) / 2);
    default: {
        int p = a + b - c;
        int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
    }
}

} // namespace

TEST(ScalarPngFilters, EveryFilterUndoesItsPredictionByteByByte) {
    std::mt19937 random(7);
    for (int filter = 0; filter <= 4; ++filter) {
        for (int bpp : {3, 4}) {
            // With 0 pixels prior is empty and its data() may be null.
            for (size_t pixels : {0u, 1u, 2u, 5u, 33u}) {
                SCOPED_TRACE("filter " + std::to_string(filter) + ", " + std::to_string(bpp) +
                             " bytes a pixel, " + std::to_string(pixels) + " pixels");
                size_t length = pixels * bpp;
                std::vector<uint8_t> prior(length), row(length + 1);
                for (uint8_t& b : prior) {
                    b = static_cast<uint8_t>(random());
                }
                for (uint8_t& b : row) {
                    b = static_cast<uint8_t>(random());
                }
                // Starts as the filtered bytes and is decoded in place from left to right, so
                // want[i - bpp] already holds a decoded byte.
                std::vector<uint8_t> want(row.begin(), row.begin() + length);
                for (size_t i = 0; i < length && filter != 0; ++i) {
                    // The first pixel has no left neighbour and counts it as 0.
                    int a = i >= size_t(bpp) ? want[i - bpp] : 0;
                    int c = i >= size_t(bpp) ? prior[i - bpp] : 0;
                    // The sum wraps at 256: 200 + 100 gives 44.
                    want[i] = static_cast<uint8_t>(want[i] + predicted(filter, a, prior[i], c));
                }
                ASSERT_TRUE(engine::png::unfilterRow(static_cast<uint8_t>(filter), row.data(),
                                                     prior.data(), length, bpp));
                // Drops the extra byte past the row, which is not compared.
                row.resize(length);
                EXPECT_EQ(row, want);
            }
        }
    }
    uint8_t byte = 0;
    // Filters end at 4, so 5 is refused.
    EXPECT_FALSE(engine::png::unfilterRow(5, &byte, &byte, 1, 4));
}
