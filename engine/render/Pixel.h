// Premultiplied RGBA pixels packed in one 32-bit word (red in the low byte) and
// the two-channels-at-a-time arithmetic the rasteriser's inner loops are built on.
#pragma once

#include "engine/base/Color.h"

#include <cstdint>

namespace engine::pixel {

constexpr uint32_t RB_MASK = 0x00FF00FFu;

constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
constexpr uint32_t red(uint32_t p) {
    return p & 0xFF;
}
constexpr uint32_t green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
constexpr uint32_t blue(uint32_t p) {
    return (p >> 16) & 0xFF;
}
constexpr uint32_t alpha(uint32_t p) {
    return p >> 24;
}

// x * m / 255, rounded, for 8-bit values; exact for every input pair.
constexpr uint32_t mul255(uint32_t x, uint32_t m) {
    uint32_t t = x * m + 128;
    return (t + (t >> 8)) >> 8;
}

// Two 8-bit lanes at once (bits 0-7 and 16-23), each times m / 255, rounded.
constexpr uint32_t mulLanes(uint32_t lanes, uint32_t m) {
    uint32_t t = lanes * m + 0x00800080u;
    return ((t + ((t >> 8) & RB_MASK)) >> 8) & RB_MASK;
}

// All four channels times m / 255.
constexpr uint32_t scale(uint32_t p, uint32_t m) {
    return mulLanes(p & RB_MASK, m) | (mulLanes((p >> 8) & RB_MASK, m) << 8);
}

// Premultiplied source-over: src + dst * (1 - src alpha). Cannot overflow for
// valid premultiplied input, so no clamping is needed.
constexpr uint32_t over(uint32_t src, uint32_t dst) {
    return src + scale(dst, 255 - alpha(src));
}

// Channel-wise product of two premultiplied pixels (tinting), rounded.
constexpr uint32_t modulate(uint32_t p, uint32_t m) {
    return pack(mul255(red(p), red(m)), mul255(green(p), green(m)), mul255(blue(p), blue(m)),
                mul255(alpha(p), alpha(m)));
}

// Linear interpolation of two pixels, weight w in 0..256 towards b.
constexpr uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = ((a & RB_MASK) * iw + (b & RB_MASK) * w) >> 8;
    uint32_t ga = (((a >> 8) & RB_MASK) * iw + ((b >> 8) & RB_MASK) * w) >> 8;
    return (rb & RB_MASK) | ((ga & RB_MASK) << 8);
}

constexpr uint32_t premultiply(Color4B c) {
    return pack(mul255(c.r, c.a), mul255(c.g, c.a), mul255(c.b, c.a), c.a);
}

// Back to straight alpha, for writing files and reading pixels in tests.
constexpr Color4B unpremultiply(uint32_t p) {
    uint32_t a = alpha(p);
    if (a == 0) {
        return {0, 0, 0, 0};
    }
    auto channel = [a](uint32_t v) {
        uint32_t s = (v * 255 + a / 2) / a;
        return static_cast<uint8_t>(s > 255 ? 255 : s);
    };
    return {channel(red(p)), channel(green(p)), channel(blue(p)), static_cast<uint8_t>(a)};
}

} // namespace engine::pixel
