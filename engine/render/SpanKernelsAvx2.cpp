// The AVX2 row loops, eight pixels a step, for the operations that gain from
// it; the tails (fewer than eight pixels) go to the SSE2 kernels. This unit
// alone is compiled with -mavx2, so it includes no header with inline code
// (Pixel.h, <algorithm>): the linker could otherwise keep this unit's AVX2
// copy of such a function for the whole program, and a machine without AVX2
// would fault in code that never chose this level.
#include "engine/render/SpanKernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace engine::span::avx2 {

namespace {

inline __m256i load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void store(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// x * m / 255 in 16-bit lanes, rounded as pixel::mul255: for t = x * m + 128,
// (t + (t >> 8)) >> 8.
inline __m256i mul255(__m256i x, __m256i m) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, m), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in its four 16-bit lanes.
inline __m256i alphas(__m256i wide) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// Eight pixels over eight pixels.
inline __m256i over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    __m256i slo = _mm256_unpacklo_epi8(s, zero);
    __m256i shi = _mm256_unpackhi_epi8(s, zero);
    __m256i dlo = mul255(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(c255, alphas(slo)));
    __m256i dhi = mul255(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(c255, alphas(shi)));
    return _mm256_add_epi8(s, _mm256_packus_epi16(dlo, dhi));
}

// (a * (256 - wy) + b * wy) >> 8 per channel, as pixel::lerp.
inline __m256i mix8(__m256i a, __m256i b, __m256i wUpper, __m256i wLower) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), wUpper),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wLower)),
        8);
    __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), wUpper),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wLower)),
        8);
    return _mm256_packus_epi16(lo, hi);
}

// Eight pixels times the tint, channel by channel, rounded as pixel::modulate.
inline __m256i tint8(__m256i s, __m256i tintWide) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = mul255(_mm256_unpacklo_epi8(s, zero), tintWide);
    __m256i hi = mul255(_mm256_unpackhi_epi8(s, zero), tintWide);
    return _mm256_packus_epi16(lo, hi);
}

inline bool all(__m256i mask) {
    return _mm256_movemask_epi8(mask) == -1;
}

} // namespace

void overRow(uint32_t* dst, const uint32_t* src, int count) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = load(src + i);
        __m256i a = _mm256_and_si256(s, alphaMask);
        if (all(_mm256_cmpeq_epi32(a, alphaMask))) {
            store(dst + i, s);
        } else if (!all(_mm256_cmpeq_epi32(a, zero))) {
            store(dst + i, over8(s, load(dst + i)));
        }
    }
    if (i < count) {
        sse2::overRow(dst + i, src + i, count - i);
    }
}

void overColor(uint32_t* dst, int count, uint32_t color) {
    const __m256i s = _mm256_set1_epi32(static_cast<int>(color));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        store(dst + i, over8(s, load(dst + i)));
    }
    if (i < count) {
        sse2::overColor(dst + i, count - i, color);
    }
}

void fill(uint32_t* dst, int count, uint32_t color) {
    if (count < 8) {
        for (int i = 0; i < count; ++i) {
            dst[i] = color;
        }
        return;
    }
    const __m256i c = _mm256_set1_epi32(static_cast<int>(color));
    // A fill may write a pixel twice: one unaligned store covers the head and
    // one the tail, with aligned stores between.
    store(dst, c);
    int i = static_cast<int>((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4;
    for (; i + 32 <= count; i += 32) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), c);
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 8), c);
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 16), c);
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 24), c);
    }
    for (; i + 8 <= count; i += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), c);
    }
    store(dst + count - 8, c);
}

void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t wy) {
    const __m256i wLower = _mm256_set1_epi16(static_cast<short>(wy));
    const __m256i wUpper = _mm256_set1_epi16(static_cast<short>(256 - wy));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        store(out + i, mix8(load(upper + i), load(lower + i), wUpper, wLower));
    }
    if (i < count) {
        sse2::mixRows(out + i, upper + i, lower + i, count - i, wy);
    }
}

void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                 uint32_t wy) {
    if (wy == 0) {
        overRow(dst, upper, count);
        return;
    }
    const __m256i wLower = _mm256_set1_epi16(static_cast<short>(wy));
    const __m256i wUpper = _mm256_set1_epi16(static_cast<short>(256 - wy));
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = mix8(load(upper + i), load(lower + i), wUpper, wLower);
        __m256i a = _mm256_and_si256(s, alphaMask);
        if (all(_mm256_cmpeq_epi32(a, zero))) {
            continue;
        }
        store(dst + i, all(_mm256_cmpeq_epi32(a, alphaMask)) ? s : over8(s, load(dst + i)));
    }
    if (i < count) {
        sse2::mixRowsOver(dst + i, upper + i, lower + i, count - i, wy);
    }
}

void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tintWide = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), zero);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i allOnes = _mm256_set1_epi32(-1);
    const __m256i tintAll = _mm256_set1_epi32(static_cast<int>(tint));
    const bool tintOpaque = (tint >> 24) == 255;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = load(src + i);
        if (all(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero))) {
            continue;
        }
        // Fully covered glyph pixels are opaque white: the result is the tint itself.
        if (all(_mm256_cmpeq_epi32(s, allOnes))) {
            store(dst + i, tintOpaque ? tintAll : over8(tintAll, load(dst + i)));
            continue;
        }
        store(dst + i, over8(tint8(s, tintWide), load(dst + i)));
    }
    if (i < count) {
        sse2::overRowTinted(dst + i, src + i, count - i, tint);
    }
}

void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = load(src + i);
        __m256i m = load(dst + i);
        __m256i lo = mul255(_mm256_unpacklo_epi8(s, zero), alphas(_mm256_unpacklo_epi8(m, zero)));
        __m256i hi = mul255(_mm256_unpackhi_epi8(s, zero), alphas(_mm256_unpackhi_epi8(m, zero)));
        store(dst + i, _mm256_packus_epi16(lo, hi));
    }
    if (i < count) {
        sse2::maskedByDestinationRow(dst + i, src + i, count - i);
    }
}

} // namespace engine::span::avx2

#endif
