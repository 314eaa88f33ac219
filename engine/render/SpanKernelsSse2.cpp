// The SSE2 row loops, four pixels a step, with plain tails. The arithmetic
// mirrors Pixel.h exactly: x * m / 255 as (t + (t >> 8)) >> 8 with
// t = x * m + 128.
#include "engine/render/Pixel.h"
#include "engine/render/SpanKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace engine::span::sse2 {

namespace {

// Four pixels over four pixels.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c255 = _mm_set1_epi16(255);
    // Interleaving with zero widens the channels to 16 bits, two pixels to a register, which
    // leaves room for the products.
    __m128i slo = _mm_unpacklo_epi8(s, zero);
    __m128i shi = _mm_unpackhi_epi8(s, zero);
    // The selector 0xFF picks lane 3, the alpha, four times. The low shuffle does this for the
    // first pixel and the high one for the second.
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i ilo = _mm_sub_epi16(c255, alo);
    __m128i ihi = _mm_sub_epi16(c255, ahi);
    // The low 16 bits of the product are the whole of it: 255 * 255 + 128 = 65153 still fits when
    // read as unsigned.
    __m128i dlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ilo), c128);
    __m128i dhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ihi), c128);
    // The shifts are logical, so a lane above 32767 is not taken for a negative number.
    dlo = _mm_srli_epi16(_mm_add_epi16(dlo, _mm_srli_epi16(dlo, 8)), 8);
    dhi = _mm_srli_epi16(_mm_add_epi16(dhi, _mm_srli_epi16(dhi, 8)), 8);
    // Packing saturates, but the lanes are at most 255 and pass unchanged. The byte addition wraps
    // instead, so s must be premultiplied: its channels may not exceed its alpha.
    return _mm_add_epi8(s, _mm_packus_epi16(dlo, dhi));
}

// Four pixels times the tint, channel by channel, rounded as pixel::mul255.
inline __m128i tint4(__m128i s, __m128i tintLo) {
    // Alpha is multiplied like the colour channels, so a premultiplied source and tint give a
    // premultiplied product that over4 can take.
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tintLo), c128);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tintLo), c128);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    return _mm_packus_epi16(lo, hi);
}

// Mixes four pixels of a with four of b. The weights must add up to 256, which bounds the sum at
// 255 * 256 = 65280; the shift drops the fraction, so 10 and 20 at wLower = 64 give 3200 >> 8 =
// 12.
inline __m128i mix4(__m128i a, __m128i b, __m128i wUpper, __m128i wLower) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wUpper),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wLower)),
                                8);
    __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wUpper),
                                              _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wLower)),
                                8);
    return _mm_packus_epi16(lo, hi);
}

} // namespace

void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t wy) {
    int i = 0;
    const __m128i wLower = _mm_set1_epi16(static_cast<short>(wy));
    // wy may be anything from 0 to 256; at either end one weight is 256 and that row comes through
    // unchanged.
    const __m128i wUpper = _mm_set1_epi16(static_cast<short>(256 - wy));
    for (; i + 4 <= count; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mix4(a, b, wUpper, wLower));
    }
    // The remaining pixels, at most three, are mixed one by one.
    for (; i < count; ++i) {
        out[i] = pixel::lerp(upper[i], lower[i], wy);
    }
}

void resampleRow(uint32_t* out, const uint32_t* row, const int* start, const uint16_t* weights8,
                 int count) {
    int k = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; k + 2 <= count; k += 2) {
        // Each 8-byte load takes the pixel at start and its right neighbour. The neighbour must
        // therefore be readable even where its weight is 0.
        __m128i p = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + start[k])),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + start[k + 1])));
        // The first pixel's channels meet four copies of 256 - w and the second's four copies of
        // w, the order in which weights8 stores them.
        __m128i m0 =
            _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights8 + 8 * k)));
        __m128i m1 = _mm_mullo_epi16(
            _mm_unpackhi_epi8(p, zero),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights8 + 8 * (k + 1))));
        // Shifting the register by eight bytes brings the second pixel's products under the
        // first's. Only the low four lanes then hold a sum; channels 40 and 80 at w = 64 give 7680
        // + 5120 = 12800, and 50 after the shift.
        m0 = _mm_srli_epi16(_mm_add_epi16(m0, _mm_srli_si128(m0, 8)), 8);
        m1 = _mm_srli_epi16(_mm_add_epi16(m1, _mm_srli_si128(m1, 8)), 8);
        // The low halves of m0 and m1 are joined, which drops their meaningless upper lanes, and
        // exactly two pixels are written.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k),
                         _mm_packus_epi16(_mm_unpacklo_epi64(m0, m1), zero));
    }
    // With an odd count one output is left. Entry 4 of its weights is the second pixel's weight.
    for (; k < count; ++k) {
        out[k] = pixel::lerp(row[start[k]], row[start[k] + 1], weights8[8 * k + 4]);
    }
}

void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint) {
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    // Two copies of the tint in 16-bit lanes, to match the two pixels each widened half of the
    // source holds.
    const __m128i tintLo =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(tint)),
                                             _mm_cvtsi32_si128(static_cast<int>(tint))),
                          zero);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i allOnes = _mm_set1_epi32(-1);
    const __m128i tintAll = _mm_set1_epi32(static_cast<int>(tint));
    const bool tintOpaque = pixel::alpha(tint) == 255;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Only the source alpha is tested here. A clear tint goes on to the blend, where a product
        // of zero leaves dst as it was.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) {
            continue;
        }
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        // Fully covered glyph pixels are opaque white: the result is the tint itself.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, allOnes)) == 0xFFFF) {
            // The shortcut is exact, since 255 * t / 255 rounds back to t. It saves the
            // multiplication, and with an opaque tint the reading of dst as well.
            _mm_storeu_si128(d, tintOpaque ? tintAll : over4(tintAll, _mm_loadu_si128(d)));
            continue;
        }
        _mm_storeu_si128(d, over4(tint4(s, tintLo), _mm_loadu_si128(d)));
    }
    // The tail tests the tinted alpha instead, and so also skips pixels the tint has made clear.
    for (; i < count; ++i) {
        uint32_t p = pixel::modulate(src[i], tint);
        if (pixel::alpha(p) != 0) {
            dst[i] = pixel::over(p, dst[i]);
        }
    }
}

void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    auto times = [&](__m128i s, __m128i alphas) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, alphas), c128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i m = _mm_loadu_si128(d);
        __m128i mlo = _mm_unpacklo_epi8(m, zero);
        __m128i mhi = _mm_unpackhi_epi8(m, zero);
        __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(mlo, 0xFF), 0xFF);
        __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(mhi, 0xFF), 0xFF);
        _mm_storeu_si128(d, _mm_packus_epi16(times(_mm_unpacklo_epi8(s, zero), alo),
                                             times(_mm_unpackhi_epi8(s, zero), ahi)));
    }
    for (; i < count; ++i) {
        dst[i] = pixel::modulate(src[i], pixel::alpha(dst[i]) * 0x01010101u);
    }
}

void fillRuns(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color) {
    // The colour is the same for all runs, so its opacity is decided once. Overlapping stores
    // would be wrong for a translucent colour, as a pixel written twice would be blended twice;
    // those runs go to overColor.
    if (pixel::alpha(color) != 255) {
        for (int k = 0; k < count; ++k) {
            overColor(row + (offset + runs[k].begin), runs[k].end - runs[k].begin, color);
        }
        return;
    }
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    for (int k = 0; k < count; ++k) {
        uint32_t* d = row + (offset + runs[k].begin);
        const int n = runs[k].end - runs[k].begin;
        // A fill can be repeated, so overlapping stores cover any length: no
        // loop over a tail, and short runs take three plain stores.
        if (n >= 4) {
            // For n = 10 the stores begin at 0, 4 and 6, and pixels 6 and 7 are written twice. For
            // n = 4 the first and last store coincide.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), c);
            // The loop stops short of n - 4 because the last store, placed from the end, covers
            // whatever remains.
            for (int i = 4; i < n - 4; i += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), c);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), c);
        } else {
            // The three indices reach each pixel of a short run: 0, 0, 0 for one pixel, 0, 1, 1
            // for two and 0, 1, 2 for three. The run must hold at least one pixel.
            d[0] = color;
            d[n >> 1] = color;
            d[n - 1] = color;
        }
    }
}

namespace {

// Four coverage bytes, each spread over the four 16-bit channels of its pixel:
// pixels 0 and 1 in `lo`, 2 and 3 in `hi`.
inline void spreadCoverage(const uint8_t* coverage, __m128i& lo, __m128i& hi) {
    // Copying through an integer reads exactly four bytes and asks for no alignment of the
    // coverage pointer.
    uint32_t four;
    std::memcpy(&four, coverage, 4);
    __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), _mm_setzero_si128());
    // The four values c0 to c3 sit in 16-bit lanes. Doubling them here gives c0 c0 c1 c1 and so
    // on, and doubling the pairs below gives four copies of each.
    m = _mm_unpacklo_epi16(m, m);
    lo = _mm_unpacklo_epi32(m, m);
    hi = _mm_unpackhi_epi32(m, m);
}

// x * m / 255 in 16-bit lanes, rounded as pixel::mul255: for t = x * m + 128,
// (t + (t >> 8)) >> 8 equals t * 257 >> 16, one instruction.
inline __m128i mul255x8(__m128i x, __m128i m) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
    // Multiplying by 257 is t * 256 + t, so the high half is t plus its own upper byte, shifted by
    // eight. For x = 100 and m = 200, t is 20128, and 20128 * 257 >> 16 is 78.
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// The partly covered pixels, four a step. With an opaque colour the scaled
// source's alpha is the coverage itself, which saves finding it per pixel.
template <bool Opaque>
int overCoveredPixels4(uint32_t* row, int offset, const uint16_t* columns, const uint8_t* coverage,
                       int count, uint32_t color) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    // Two copies of the colour; since it is the same for all pixels, this one register serves both
    // the low and the high pair.
    const __m128i colorLo = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // The addresses are kept because the pixels are scattered and must be written back one by
        // one. All four are read before the first is written, so the columns within a step have to
        // differ.
        uint32_t* p0 = row + (offset + columns[i]);
        uint32_t* p1 = row + (offset + columns[i + 1]);
        uint32_t* p2 = row + (offset + columns[i + 2]);
        uint32_t* p3 = row + (offset + columns[i + 3]);
        __m128i d =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(*p0)),
                                                  _mm_cvtsi32_si128(static_cast<int>(*p1))),
                               _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(*p2)),
                                                  _mm_cvtsi32_si128(static_cast<int>(*p3))));
        __m128i mlo, mhi;
        spreadCoverage(coverage + i, mlo, mhi);
        __m128i out;
        if constexpr (Opaque) {
            // The colour times coverage plus dst times 255 - coverage, in one go. This equals
            // scaling and then blending only because the colour's alpha is 255: scaled by coverage
            // 128 it is 128 again, so no alpha has to be picked out of the scaled pixels.
            __m128i lo = _mm_add_epi16(mul255x8(colorLo, mlo), mul255x8(_mm_unpacklo_epi8(d, zero),
                                                                        _mm_sub_epi16(c255, mlo)));
            __m128i hi = _mm_add_epi16(mul255x8(colorLo, mhi), mul255x8(_mm_unpackhi_epi8(d, zero),
                                                                        _mm_sub_epi16(c255, mhi)));
            out = _mm_packus_epi16(lo, hi);
        } else {
            // With a translucent colour the scaled alpha is no longer the coverage: alpha 128 at
            // coverage 128 becomes 64. So the pixels are packed first and over4 reads the alpha
            // from each.
            out = over4(_mm_packus_epi16(mul255x8(colorLo, mlo), mul255x8(colorLo, mhi)), d);
        }
        *p0 = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
        *p1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 1)));
        *p2 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 2)));
        *p3 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 3)));
    }
    // The number of pixels done, a multiple of four, from which the caller goes on.
    return i;
}

} // namespace

void overCoveredPixels(uint32_t* row, int offset, const uint16_t* columns, const uint8_t* coverage,
                       int count, uint32_t color) {
    int i = 0;
    // Opacity is a property of the whole call, so it picks one of two loops here rather than being
    // tested at each step.
    i = pixel::alpha(color) == 255
            ? overCoveredPixels4<true>(row, offset, columns, coverage, count, color)
            : overCoveredPixels4<false>(row, offset, columns, coverage, count, color);
    // Up to three pixels are left, scaled by their coverage and blended singly.
    for (; i < count; ++i) {
        uint32_t& d = row[offset + columns[i]];
        d = pixel::over(pixel::scale(color, coverage[i]), d);
    }
}

void alphaOverMaskRow(uint8_t* dst, const uint32_t* src, int count) {
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    // Sixteen alphas as bytes over sixteen coverage bytes; where nothing was
    // there yet, as between glyphs that do not touch, the result is the alpha.
    auto over16 = [&](__m128i a, __m128i d) {
        // Each mask byte is weighed by 255 minus the alpha above it. Alpha 128 over coverage 128
        // leaves 128 * 127 / 255 = 64 of the old value, 192 in all.
        __m128i lo =
            mul255x8(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, _mm_unpacklo_epi8(a, zero)));
        __m128i hi =
            mul255x8(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, _mm_unpackhi_epi8(a, zero)));
        // The byte addition cannot wrap, since the old coverage contributes at most 255 - a.
        return _mm_add_epi8(a, _mm_packus_epi16(lo, hi));
    };
    // Collects the alphas of up to four groups of four pixels as consecutive bytes in pixel order.
    // Groups not asked for stay zero and are not loaded, so a call with one group reads just four
    // source pixels.
    auto alphas = [&](const uint32_t* p, int groups) {
        __m128i r[4] = {zero, zero, zero, zero};
        for (int k = 0; k < groups; ++k) {
            r[k] = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * k)), 24);
        }
        // Both packs saturate, but the shifted values are at most 255 and come through unchanged.
        return _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
    };
    for (; i + 16 <= count; i += 16) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), over16(alphas(src + i, 4), d));
    }
    // Runs at most three times after the wide loop. The same blend is used with only the low four
    // bytes filled; the other lanes are zero over zero and are thrown away.
    for (; i + 4 <= count; i += 4) {
        uint32_t four;
        // Exactly four mask bytes are read and later written, so the bytes beyond this group are
        // never touched.
        std::memcpy(&four, dst + i, 4);
        four = static_cast<uint32_t>(_mm_cvtsi128_si32(
            over16(alphas(src + i, 1), _mm_cvtsi32_si128(static_cast<int>(four)))));
        std::memcpy(dst + i, &four, 4);
    }
    for (; i < count; ++i) {
        uint32_t a = pixel::alpha(src[i]);
        dst[i] = static_cast<uint8_t>(a + pixel::mul255(dst[i], 255 - a));
    }
}

void overRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i a = _mm_and_si128(s, alphaMask);
        // The comparison fills a matching pixel's four bytes with ones, so a mask of 0xFFFF means
        // that all four pixels are opaque. They are copied without loading dst.
        int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        int empty = _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128()));
        // Four clear pixels leave dst unwritten. A clear pixel beside others is blended instead,
        // and keeps dst because its premultiplied channels are zero.
        if (empty == 0xFFFF) {
            continue;
        }
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
    }
    // The last few pixels are the reference kernel's, exactly.
    scalar::overRow(dst + i, src + i, count - i);
}

void overColor(uint32_t* dst, int count, uint32_t color) {
    int i = 0;
    const __m128i s = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 4 <= count; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        // The alpha is not tested: an opaque colour makes the dst term 0 and a clear one returns
        // dst, both through the ordinary arithmetic.
        _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
    }
    // The tail needs the inverse alpha just once, the colour being constant. The packed addition
    // below carries nothing between channels while the colour is premultiplied.
    uint32_t inverse = 255 - pixel::alpha(color);
    for (; i < count; ++i) {
        dst[i] = color + pixel::scale(dst[i], inverse);
    }
}

void fill(uint32_t* dst, int count, uint32_t color) {
    int i = 0;
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    // Aligned stores after a short head; pixels are 4-byte aligned, so at most
    // three are written one by one.
    for (; i < count && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) {
        dst[i] = color;
    }
    // Steps of sixteen or four pixels move by multiples of 16 bytes, so the alignment won above
    // holds through both loops.
    for (; i + 16 <= count; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 4), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 8), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 12), c);
    }
    for (; i + 4 <= count; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), c);
    }
    std::fill(dst + i, dst + count, color);
}

void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                 uint32_t wy) {
    int i = 0;
    // Weight 0 leaves the upper row as it is, so it is blended directly and lower is not read.
    if (wy == 0) {
        overRow(dst, upper, count);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i wLower = _mm_set1_epi16(static_cast<short>(wy));
    const __m128i wUpper = _mm_set1_epi16(static_cast<short>(256 - wy));
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        // The same mixing as mix4, written out in place; the sum of the two products is at most
        // 65280.
        __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wUpper),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wLower)),
                           8);
        __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wUpper),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wLower)),
                           8);
        __m128i s = _mm_packus_epi16(lo, hi);
        __m128i alpha = _mm_and_si128(s, alphaMask);
        // Alpha is judged after the mix, whose truncation can clear a faint pixel: alphas 1 and 0
        // at wy = 128 give 0.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) {
            continue;
        }
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        // If all four mixed pixels are opaque they replace dst, which saves both the load and the
        // blend.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(d, s);
        } else {
            _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
        }
    }
    // The tail makes the same choice pixel by pixel; an opaque mix needs no case of its own, as
    // blending it gives the mix back.
    for (; i < count; ++i) {
        uint32_t p = pixel::lerp(upper[i], lower[i], wy);
        if (pixel::alpha(p) != 0) {
            dst[i] = pixel::over(p, dst[i]);
        }
    }
}

uint32_t bilinear(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB, uint32_t wx,
                  uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    // Lanes 0-3 hold pixel a, lanes 4-7 pixel b.
    __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(topA)),
                                                       _mm_cvtsi32_si128(static_cast<int>(topB))),
                                    zero);
    __m128i bottom =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(bottomA)),
                                             _mm_cvtsi32_si128(static_cast<int>(bottomB))),
                          zero);
    // Between the rows first, for both columns at once, and only then across. Each step truncates,
    // so the order can change a channel by one: top 1 and 1, bottom 0 and 2 with both weights 128
    // give 0 and 1 here, then 0, where going across first would give 1.
    __m128i v = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wy))),
                      _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(wy)))),
        8);
    // The arguments run from lane 7 down to lane 0, so wx falls on pixel b in the upper lanes and
    // 256 - wx on pixel a.
    __m128i weights = _mm_set_epi16(static_cast<short>(wx), static_cast<short>(wx),
                                    static_cast<short>(wx), static_cast<short>(wx),
                                    static_cast<short>(256 - wx), static_cast<short>(256 - wx),
                                    static_cast<short>(256 - wx), static_cast<short>(256 - wx));
    __m128i h = _mm_mullo_epi16(v, weights);
    // Moving pixel b's products down by eight bytes adds them to pixel a's. The upper lanes are
    // left over and do not reach the result.
    h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    // The four channels are packed into the lowest four bytes, which are the pixel returned.
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
}

} // namespace engine::span::sse2

#endif
