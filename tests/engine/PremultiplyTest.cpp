// The in-place premultiplication that decoded pictures go through, against the
// plain per-pixel pixel::premultiply it must match bit for bit.
#include "engine/render/Premultiply.h"
#include "engine/render/Pixel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

uint32_t straight(uint32_t value, uint32_t alpha) {
    // Red carries the value under test; the others stay different from it so a
    // lane mix-up shows.
    return pixel::pack(value, 255 - value, (value * 7) & 0xFF, alpha);
}

uint32_t expected(uint32_t p) {
    return pixel::premultiply(
        Color4B(static_cast<uint8_t>(pixel::red(p)), static_cast<uint8_t>(pixel::green(p)),
                static_cast<uint8_t>(pixel::blue(p)), static_cast<uint8_t>(pixel::alpha(p))));
}

} // namespace

TEST(Premultiply, MatchesThePerPixelRuleForEveryValueAndAlpha) {
    // Three pixels more than a multiple of four, so the tail after the wide
    // loop is covered too.
    std::vector<uint32_t> pixels;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t value = 0; value < 256; ++value) {
            pixels.push_back(straight(value, alpha));
        }
    }
    pixels.insert(pixels.end(), {straight(200, 1), straight(255, 254), straight(9, 128)});
    std::vector<uint32_t> want;
    for (uint32_t p : pixels) {
        want.push_back(expected(p));
    }
    premultiplyInPlace(pixels.data(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(pixels[i], want[i])
            << "value " << pixel::red(want[i]) << " alpha " << pixel::alpha(want[i]) << " at " << i;
    }
}

TEST(Premultiply, OpaqueRunsAndOneTranslucentPixelAmongThem) {
    // Groups of four opaque pixels are skipped whole; one translucent pixel in
    // a group must still be converted, and its opaque neighbours kept.
    for (size_t odd = 0; odd < 9; ++odd) {
        std::vector<uint32_t> pixels(9, pixel::pack(10, 20, 30, 255));
        pixels[odd] = pixel::pack(200, 100, 50, 51);
        premultiplyInPlace(pixels.data(), pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            uint32_t want = i == odd ? pixel::pack(40, 20, 10, 51) : pixel::pack(10, 20, 30, 255);
            EXPECT_EQ(pixels[i], want) << "translucent pixel at " << odd << ", pixel " << i;
        }
    }
}
