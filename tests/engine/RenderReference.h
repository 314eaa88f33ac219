// The slow, obviously right image draw the rasteriser's fast paths are checked
// against: every target pixel mapped back in floating point, sampled bilinearly,
// tinted and blended channel by channel.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Blend.h"
#include "engine/render/Image.h"
#include "engine/render/Pixel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace reference {

using engine::AffineTransform;
using engine::BlendFactor;
using engine::BlendFunc;
using engine::Image;
using engine::IntRect;

using Rgba = std::array<double, 4>; // premultiplied, 0..1

// The lowest byte becomes channel 0 and the highest channel 3, the alpha that factor() reads as
// s[3] and d[3]. pack() writes the same order back.
inline Rgba unpack(uint32_t p) {
    return {(p & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, ((p >> 16) & 0xFF) / 255.0,
            (p >> 24) / 255.0};
}

inline uint32_t pack(const Rgba& c) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        // Clamping first keeps every channel within 0 to 255, so a sum above 1 from an additive
        // blend cannot spill into the next byte. A value of 0.5 gives 127.5 and rounds to 128.
        auto v = static_cast<uint32_t>(std::lround(std::clamp(c[i], 0.0, 1.0) * 255.0));
        out |= v << (8 * i);
    }
    return out;
}

inline double factor(BlendFactor f, const Rgba& s, const Rgba& d, int channel) {
    switch (f) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 1;
    case BlendFactor::SrcAlpha:
        return s[3];
    case BlendFactor::OneMinusSrcAlpha:
        return 1 - s[3];
    case BlendFactor::DstAlpha:
        return d[3];
    case BlendFactor::OneMinusDstAlpha:
        return 1 - d[3];
    case BlendFactor::SrcColor:
        return s[channel];
    case BlendFactor::OneMinusSrcColor:
        return 1 - s[channel];
    case BlendFactor::DstColor:
        return d[channel];
    case BlendFactor::OneMinusDstColor:
        return 1 - d[channel];
    }
    // Reached only by a value outside the cases above, which then weighs nothing.
    return 0;
}

inline void drawImage(Image& target, const IntRect& clip, const Image& source, const IntRect& rect,
                      const AffineTransform& sourceToPixel, uint32_t tint = 0xFFFFFFFFu,
                      BlendFunc func = BlendFunc::sourceOver()) {
    AffineTransform inv = sourceToPixel.inverted();
    Rgba t = unpack(tint);
    // Neighbours are clamped to rect, not to the whole image, so a sample at the border repeats
    // the edge texel and takes in nothing that lies beside rect in the source.
    auto texel = [&](int x, int y) {
        x = std::clamp(x, rect.x, rect.right() - 1);
        y = std::clamp(y, rect.y, rect.bottom() - 1);
        return unpack(source.pixel(x, y));
    };
    IntRect area = clip.intersection(target.bounds());
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x) {
            // The pixel's centre is mapped back, not its corner.
            engine::Vec2 p = inv.apply({x + 0.5f, y + 0.5f});
            double u = p.x, v = p.y;
            // The range is half open, so two rects sharing an edge do not both claim a position on
            // it.
            if (u < rect.x || u >= rect.right() || v < rect.y || v >= rect.bottom()) {
                continue;
            }
            double fu = u - 0.5, fv = v - 0.5;
            // Texel centres lie at .5: u = 3.25 gives fu = 2.75, x0 = 2 and wx = 0.75, a quarter
            // of texel 2 and three quarters of texel 3. floor() matters below zero, where a plain
            // cast would turn -0.25 into 0 and make the weight negative.
            int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
            double wx = fu - x0, wy = fv - y0;
            Rgba s{};
            Rgba c00 = texel(x0, y0), c10 = texel(x0 + 1, y0);
            Rgba c01 = texel(x0, y0 + 1), c11 = texel(x0 + 1, y0 + 1);
            for (int i = 0; i < 4; ++i) {
                double top = c00[i] * (1 - wx) + c10[i] * wx;
                double bottom = c01[i] * (1 - wx) + c11[i] * wx;
                s[i] = (top * (1 - wy) + bottom * wy) * t[i];
            }
            Rgba d = unpack(target.pixel(x, y));
            Rgba out{};
            for (int i = 0; i < 4; ++i) {
                out[i] = s[i] * factor(func.src, s, d, i) + d[i] * factor(func.dst, s, d, i);
            }
            target.setPixel(x, y, pack(out));
        }
    }
}

} // namespace reference
