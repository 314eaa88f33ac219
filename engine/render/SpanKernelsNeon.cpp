// The NEON row loops of aarch64, four pixels a step (sixteen mask bytes for the
// glyph composing), with plain tails. Every operation gives the scalar kernels'
// bits: x * m / 255 is (t + (t >> 8)) >> 8 with t = x * m + 128 in 16-bit
// lanes, and the mixes are (a * (256 - w) + b * w) >> 8 per channel.
#include "engine/render/Pixel.h"
#include "engine/render/SpanKernels.h"

#include <algorithm>

#if defined(__ARM_NEON)
#include <arm_neon.h>

namespace engine::span::neon {

namespace {

// Eight bytes times eight bytes / 255, rounded as pixel::mul255.
inline uint8x8_t mul255(uint8x8_t x, uint8x8_t m) {
    // The largest product plus the rounding term is 255 * 255 + 128 = 65153, so the widened sum
    // fits an unsigned 16-bit lane.
    uint16x8_t t = vmlal_u8(vdupq_n_u16(128), x, m);
    // The accumulate adds t >> 8 to t before the narrowing shift. For x = 200 and m = 128, t is
    // 25728, adding 100 gives 25828, and the shift leaves 100.
    return vshrn_n_u16(vsraq_n_u16(t, t, 8), 8);
}

inline uint8x16_t mul255(uint8x16_t x, uint8x16_t m) {
    return vcombine_u8(mul255(vget_low_u8(x), vget_low_u8(m)),
                       mul255(vget_high_u8(x), vget_high_u8(m)));
}

// Each of four pixels' alpha in all four of its bytes.
inline uint8x16_t alphas(uint8x16_t p) {
    // The multiplier copies the low byte into all four without carries, as an alpha is at most
    // 255: 0x80 becomes 0x80808080.
    return vreinterpretq_u8_u32(vmulq_n_u32(vshrq_n_u32(vreinterpretq_u32_u8(p), 24), 0x01010101u));
}

// Alphas as plain numbers from 0 to 255, so that one horizontal minimum or maximum tells whether a
// whole group is opaque or clear.
inline uint32x4_t alphaLanes(uint8x16_t p) {
    return vshrq_n_u32(vreinterpretq_u32_u8(p), 24);
}

// Four premultiplied pixels over four.
inline uint8x16_t over4(uint8x16_t s, uint8x16_t d) {
    // Inverting a byte gives 255 - alpha. The byte addition wraps, so it relies on premultiplied
    // input, where no channel exceeds its alpha. With s = 100, alpha = 128 and d = 200 the second
    // term is 200 * 127 / 255 = 100, and the sum is 200.
    return vaddq_u8(s, mul255(d, vmvnq_u8(alphas(s))));
}

// (a * (256 - w) + b * w) >> 8 for the eight channels of two pixels.
inline uint8x8_t mix2(uint8x8_t a, uint8x8_t b, uint16x8_t wa, uint16x8_t wb) {
    // The two weights add up to 256, so the sum is at most 255 * 256 = 65280 and stays within 16
    // bits. The shift then truncates: 10 and 20 at w = 64 give 3200 >> 8 = 12.
    uint16x8_t sum = vmlaq_u16(vmulq_u16(vmovl_u8(a), wa), vmovl_u8(b), wb);
    return vshrn_n_u16(sum, 8);
}

inline uint8x16_t mix4(uint8x16_t a, uint8x16_t b, uint16x8_t wa, uint16x8_t wb) {
    return vcombine_u8(mix2(vget_low_u8(a), vget_low_u8(b), wa, wb),
                       mix2(vget_high_u8(a), vget_high_u8(b), wa, wb));
}

inline uint8x16_t load4(const uint32_t* p) {
    return vreinterpretq_u8_u32(vld1q_u32(p));
}

inline void store4(uint32_t* p, uint8x16_t v) {
    vst1q_u32(p, vreinterpretq_u32_u8(v));
}

} // namespace

void overRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        uint8x16_t s = load4(src + i);
        uint32x4_t a = alphaLanes(s);
        // A smallest alpha of 255 means four opaque pixels, stored without reading dst. A largest
        // alpha of 0 leaves dst untouched. A clear pixel in a mixed group still goes through the
        // blend, which keeps dst only if its colour channels are zero too.
        if (vminvq_u32(a) == 255) {
            store4(dst + i, s);
        } else if (vmaxvq_u32(a) != 0) {
            store4(dst + i, over4(s, load4(dst + i)));
        }
    }
    // The tail call is made even when nothing remains; the scalar loop then does no step.
    scalar::overRow(dst + i, src + i, count - i);
}

void overColor(uint32_t* dst, int count, uint32_t color) {
    int i = 0;
    const uint8x16_t s = vreinterpretq_u8_u32(vdupq_n_u32(color));
    for (; i + 4 <= count; i += 4) {
        // No alpha test is needed: at alpha 255 the dst term rounds to 0, and at alpha 0 it is dst
        // itself.
        store4(dst + i, over4(s, load4(dst + i)));
    }
    scalar::overColor(dst + i, count - i, color);
}

void fill(uint32_t* dst, int count, uint32_t color) {
    int i = 0;
    const uint32x4_t c = vdupq_n_u32(color);
    for (; i + 16 <= count; i += 16) {
        vst1q_u32(dst + i, c);
        vst1q_u32(dst + i + 4, c);
        vst1q_u32(dst + i + 8, c);
        vst1q_u32(dst + i + 12, c);
    }
    for (; i + 4 <= count; i += 4) {
        vst1q_u32(dst + i, c);
    }
    // Zero to three pixels remain here. The count must not be negative, or the end would lie
    // before the start.
    std::fill(dst + i, dst + count, color);
}

void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t wy) {
    int i = 0;
    const uint16x8_t wLower = vdupq_n_u16(static_cast<uint16_t>(wy));
    // wy runs from 0 to 256, which is why the weights sit in 16-bit lanes: 256 does not fit a
    // byte.
    const uint16x8_t wUpper = vdupq_n_u16(static_cast<uint16_t>(256 - wy));
    for (; i + 4 <= count; i += 4) {
        store4(out + i, mix4(load4(upper + i), load4(lower + i), wUpper, wLower));
    }
    scalar::mixRows(out + i, upper + i, lower + i, count - i, wy);
}

void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                 uint32_t wy) {
    // At weight 0 the mix is the upper row unchanged, so lower is not read at all and the mixing
    // is saved.
    if (wy == 0) {
        overRow(dst, upper, count);
        return;
    }
    int i = 0;
    const uint16x8_t wLower = vdupq_n_u16(static_cast<uint16_t>(wy));
    const uint16x8_t wUpper = vdupq_n_u16(static_cast<uint16_t>(256 - wy));
    for (; i + 4 <= count; i += 4) {
        uint8x16_t s = mix4(load4(upper + i), load4(lower + i), wUpper, wLower);
        uint32x4_t a = alphaLanes(s);
        // The test is on the mixed alpha, since truncation can clear a pixel that had some: alphas
        // 1 and 0 at wy = 128 give 128 >> 8 = 0.
        if (vmaxvq_u32(a) == 0) {
            continue;
        }
        store4(dst + i, vminvq_u32(a) == 255 ? s : over4(s, load4(dst + i)));
    }
    scalar::mixRowsOver(dst + i, upper + i, lower + i, count - i, wy);
}

void fillRuns(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color) {
    const bool opaque = pixel::alpha(color) == 255;
    for (int k = 0; k < count; ++k) {
        // Offset and begin are added before they touch the pointer, so a negative offset is fine
        // as long as the sum lies in the row.
        uint32_t* d = row + (offset + runs[k].begin);
        // The end is exclusive: a run from 3 to 7 is four pixels, columns 3 to 6.
        const int n = runs[k].end - runs[k].begin;
        if (opaque) {
            fill(d, n, color);
        } else {
            overColor(d, n, color);
        }
    }
}

void overCoveredPixels(uint32_t* row, int offset, const uint16_t* columns, const uint8_t* coverage,
                       int count, uint32_t color) {
    int i = 0;
    const uint8x16_t c = vreinterpretq_u8_u32(vdupq_n_u32(color));
    // Four pixels are read before any is written back, so the columns of one step must differ; a
    // repeated column would keep only its last blend.
    for (; i + 4 <= count; i += 4) {
        uint32_t* p[4] = {row + (offset + columns[i]), row + (offset + columns[i + 1]),
                          row + (offset + columns[i + 2]), row + (offset + columns[i + 3])};
        uint32x4_t d = vdupq_n_u32(0);
        d = vsetq_lane_u32(*p[0], d, 0);
        d = vsetq_lane_u32(*p[1], d, 1);
        d = vsetq_lane_u32(*p[2], d, 2);
        d = vsetq_lane_u32(*p[3], d, 3);
        // Coverage goes in as 32-bit numbers so that the multiplication below can spread each over
        // its pixel's bytes.
        uint32x4_t m = vdupq_n_u32(0);
        m = vsetq_lane_u32(coverage[i], m, 0);
        m = vsetq_lane_u32(coverage[i + 1], m, 1);
        m = vsetq_lane_u32(coverage[i + 2], m, 2);
        m = vsetq_lane_u32(coverage[i + 3], m, 3);
        // Each pixel's coverage in its four bytes: the colour scaled by it, then over.
        uint8x16_t scaled = mul255(c, vreinterpretq_u8_u32(vmulq_n_u32(m, 0x01010101u)));
        // Coverage 0 scales the colour to nothing, and the blend then gives back the old pixel.
        uint32x4_t out = vreinterpretq_u32_u8(over4(scaled, vreinterpretq_u8_u32(d)));
        *p[0] = vgetq_lane_u32(out, 0);
        *p[1] = vgetq_lane_u32(out, 1);
        *p[2] = vgetq_lane_u32(out, 2);
        *p[3] = vgetq_lane_u32(out, 3);
    }
    scalar::overCoveredPixels(row, offset, columns + i, coverage + i, count - i, color);
}

void alphaOverMaskRow(uint8_t* dst, const uint32_t* src, int count) {
    int i = 0;
    // Sixteen pixels split into their four channel planes: val[3] is the alphas.
    for (; i + 16 <= count; i += 16) {
        uint8x16_t a = vld4q_u8(reinterpret_cast<const uint8_t*>(src + i)).val[3];
        uint8x16_t d = vld1q_u8(dst + i);
        // The sum cannot pass 255: alpha 128 over coverage 128 adds 128 * 127 / 255 = 64 and gives
        // 192.
        vst1q_u8(dst + i, vaddq_u8(a, mul255(d, vmvnq_u8(a))));
    }
    scalar::alphaOverMaskRow(dst + i, src + i, count - i);
}

void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint) {
    int i = 0;
    const uint8x16_t t = vreinterpretq_u8_u32(vdupq_n_u32(tint));
    for (; i + 4 <= count; i += 4) {
        uint8x16_t p = mul255(load4(src + i), t);
        // Testing the product rather than the source skips a clear source and a clear tint alike.
        if (vmaxvq_u32(alphaLanes(p)) == 0) {
            continue;
        }
        store4(dst + i, over4(p, load4(dst + i)));
    }
    scalar::overRowTinted(dst + i, src + i, count - i, tint);
}

void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        store4(dst + i, mul255(load4(src + i), alphas(load4(dst + i))));
    }
    scalar::maskedByDestinationRow(dst + i, src + i, count - i);
}

void resampleRow(uint32_t* out, const uint32_t* row, const int* start, const uint16_t* weights8,
                 int count) {
    int k = 0;
    // Two outputs a step, each with its own eight weights. Both row[start] and row[start + 1] are
    // loaded even when the second has weight 0, so start must leave room for a neighbour.
    for (; k + 2 <= count; k += 2) {
        // Pixels a and b of each output widened to 16 bits, times four lanes of
        // 256 - weight and four of weight; the halves summed give a * (256 - w) + b * w.
        uint16x8_t p0 = vmovl_u8(vreinterpret_u8_u32(vld1_u32(row + start[k])));
        uint16x8_t p1 = vmovl_u8(vreinterpret_u8_u32(vld1_u32(row + start[k + 1])));
        uint16x8_t m0 = vmulq_u16(p0, vld1q_u16(weights8 + 8 * k));
        uint16x8_t m1 = vmulq_u16(p1, vld1q_u16(weights8 + 8 * (k + 1)));
        // For channels 40 and 80 at w = 64 the halves hold 7680 and 5120; their sum 12800 becomes
        // 50 after the shift.
        uint16x4_t s0 = vadd_u16(vget_low_u16(m0), vget_high_u16(m0));
        uint16x4_t s1 = vadd_u16(vget_low_u16(m1), vget_high_u16(m1));
        vst1_u32(out + k, vreinterpret_u32_u8(vshrn_n_u16(vcombine_u16(s0, s1), 8)));
    }
    for (; k < count; ++k) {
        // Of an output's eight weights, entry 4 is the first copy of the second pixel's weight,
        // the one lerp takes.
        out[k] = pixel::lerp(row[start[k]], row[start[k] + 1], weights8[8 * k + 4]);
    }
}

uint32_t bilinear(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB, uint32_t wx,
                  uint32_t wy) {
    // As the scalar kernel: across each row first, then between the rows.
    uint32x2_t left = vset_lane_u32(bottomA, vdup_n_u32(topA), 1);
    uint32x2_t right = vset_lane_u32(bottomB, vdup_n_u32(topB), 1);
    // left holds topA and bottomA, right topB and bottomB, so this single mix by wx produces both
    // rows.
    uint8x8_t rows =
        mix2(vreinterpret_u8_u32(left), vreinterpret_u8_u32(right),
             vdupq_n_u16(static_cast<uint16_t>(256 - wx)), vdupq_n_u16(static_cast<uint16_t>(wx)));
    uint16x8_t both = vmovl_u8(rows);
    // The low half is the top row's result and the high half the bottom's; wy now weighs one
    // against the other.
    uint16x4_t sum =
        vmla_u16(vmul_u16(vget_low_u16(both), vdup_n_u16(static_cast<uint16_t>(256 - wy))),
                 vget_high_u16(both), vdup_n_u16(static_cast<uint16_t>(wy)));
    // The sum is doubled up only to fill the register that the narrowing shift takes; lane 0 is
    // the pixel.
    return vget_lane_u32(vreinterpret_u32_u8(vshrn_n_u16(vcombine_u16(sum, sum), 8)), 0);
}

} // namespace engine::span::neon

#endif
