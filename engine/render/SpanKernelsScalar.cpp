// The plain row loops: the reference every other level is checked against,
// and the kernels of machines without a level of their own.
#include "engine/render/Pixel.h"
#include "engine/render/SpanKernels.h"

#include <algorithm>

namespace engine::span::scalar {

void overRow(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t p = src[i];
        uint32_t a = pixel::alpha(p);
        // An opaque pixel replaces dst without a blend and a clear one leaves it alone, so only
        // partial alphas pay for the arithmetic.
        if (a == 255) {
            dst[i] = p;
        } else if (a != 0) {
            dst[i] = pixel::over(p, dst[i]);
        }
    }
}

void overColor(uint32_t* dst, int count, uint32_t color) {
    uint32_t inverse = 255 - pixel::alpha(color);
    for (int i = 0; i < count; ++i) {
        // One addition serves all four channels. It carries nothing between them as long as color
        // is premultiplied, each channel being at most its alpha.
        dst[i] = color + pixel::scale(dst[i], inverse);
    }
}

void fill(uint32_t* dst, int count, uint32_t color) {
    std::fill(dst, dst + count, color);
}

void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                 uint32_t wy) {
    // With no weight on the lower row the mix is the upper row, and lower is never read.
    if (wy == 0) {
        overRow(dst, upper, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        uint32_t p = pixel::lerp(upper[i], lower[i], wy);
        // The alpha is tested after mixing, because the mix may come out clear even where one of
        // the two pixels is not.
        if (pixel::alpha(p) != 0) {
            dst[i] = pixel::over(p, dst[i]);
        }
    }
}

void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t wy) {
    for (int i = 0; i < count; ++i) {
        out[i] = pixel::lerp(upper[i], lower[i], wy);
    }
}

void fillRuns(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color) {
    for (int k = 0; k < count; ++k) {
        // Run bounds are relative to offset, and end is exclusive, so an empty run does nothing
        // here.
        uint32_t* d = row + (offset + runs[k].begin);
        if (pixel::alpha(color) == 255) {
            std::fill(d, d + (runs[k].end - runs[k].begin), color);
        } else {
            overColor(d, runs[k].end - runs[k].begin, color);
        }
    }
}

void overCoveredPixels(uint32_t* row, int offset, const uint16_t* columns, const uint8_t* coverage,
                       int count, uint32_t color) {
    for (int i = 0; i < count; ++i) {
        uint32_t& d = row[offset + columns[i]];
        // Coverage scales the colour, alpha included, before the blend, so the source stays
        // premultiplied. Pixels are handled one after another.
        d = pixel::over(pixel::scale(color, coverage[i]), d);
    }
}

void alphaOverMaskRow(uint8_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t a = pixel::alpha(src[i]);
        // The sum is at most a + (255 - a) = 255, so the cast loses nothing.
        dst[i] = static_cast<uint8_t>(a + pixel::mul255(dst[i], 255 - a));
    }
}

void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t a = pixel::alpha(dst[i]);
        dst[i] = pixel::modulate(src[i], a * 0x01010101u);
    }
}

void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint) {
    for (int i = 0; i < count; ++i) {
        uint32_t p = pixel::modulate(src[i], tint);
        // A faint source can vanish under the tint: alpha 1 times 100 is (228 + 0) >> 8 = 0, and
        // dst is then kept.
        if (pixel::alpha(p) != 0) {
            dst[i] = pixel::over(p, dst[i]);
        }
    }
}

void resampleRow(uint32_t* out, const uint32_t* row, const int* start, const uint16_t* weights8,
                 int count) {
    for (int k = 0; k < count; ++k) {
        // Each output owns eight weights, four copies of 256 - w and then four of w, laid out for
        // the vector levels; entry 4 is w. The pixel after start is read whatever its weight.
        out[k] = pixel::lerp(row[start[k]], row[start[k] + 1], weights8[8 * k + 4]);
    }
}

uint32_t bilinear(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB, uint32_t wx,
                  uint32_t wy) {
    // Each row is mixed across by wx first, then the two results by wy. The order can matter in
    // the last bit, since each mix drops a fraction.
    return pixel::lerp(pixel::lerp(topA, topB, wx), pixel::lerp(bottomA, bottomB, wx), wy);
}

} // namespace engine::span::scalar
