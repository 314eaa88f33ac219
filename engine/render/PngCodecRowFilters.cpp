// Sub and Average carry each byte into the pixel to its right, Paeth picks one
// of three neighbours for every pixel: only whole pixels of four bytes (the
// pictures we ship) get their own code, SSE2 where there is SSE2 and words of
// four bytes elsewhere. Other widths take the byte loops, which are the
// definition in the PNG format itself.
#include "engine/render/PngCodecRowFilters.h"

#include <cstdlib>
#include <cstring>

#if !VELMORA_SCALAR_SPANS && defined(__SSE2__)
#include <emmintrin.h>
#define VELMORA_PNG_FILTERS_SSE2 1
#endif

namespace engine::png {

namespace {

enum Filter : uint8_t { NONE = 0, SUB = 1, UP = 2, AVERAGE = 3, PAETH = 4 };

void subBytes(uint8_t* row, size_t length, size_t bpp) {
    for (size_t i = bpp; i < length; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
    }
}

void upBytes(uint8_t* row, const uint8_t* prior, size_t from, size_t length) {
    for (size_t i = from; i < length; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + prior[i]);
    }
}

void averageBytes(uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
    for (size_t i = 0; i < length && i < bpp; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
    }
    for (size_t i = bpp; i < length; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
    }
}

inline uint8_t paethPredictor(int a, int b, int c) {
    int pa = std::abs(b - c);
    int pb = std::abs(a - c);
    int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) {
        return static_cast<uint8_t>(a);
    }
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

void paethBytes(uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
    // With nothing to the left the predictor is the byte above.
    upBytes(row, prior, 0, length < bpp ? length : bpp);
    for (size_t i = bpp; i < length; ++i) {
        row[i] =
            static_cast<uint8_t>(row[i] + paethPredictor(row[i - bpp], prior[i], prior[i - bpp]));
    }
}

#if VELMORA_PNG_FILTERS_SSE2

inline __m128i loadPixel(const uint8_t* at) {
    int32_t v;
    std::memcpy(&v, at, 4);
    return _mm_cvtsi32_si128(v);
}

inline void storePixel(uint8_t* at, __m128i v) {
    int32_t word = _mm_cvtsi128_si32(v);
    std::memcpy(at, &word, 4);
}

// Four pixels at a time: a running sum within the vector in two shifted adds,
// then the last pixel of the vector before it added to all four.
void subPixels(uint8_t* row, size_t length) {
    __m128i carry = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi8(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), x);
        carry = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
    }
    for (; i + 4 <= length; i += 4) {
        carry = _mm_add_epi8(loadPixel(row + i), carry);
        storePixel(row + i, carry);
    }
}

void upRow(uint8_t* row, const uint8_t* prior, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(row + i);
        __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        _mm_storeu_si128(at, _mm_add_epi8(_mm_loadu_si128(at), above));
    }
    upBytes(row, prior, i, length);
}

// (a + b) >> 1 per byte is the rounded-up average less the bit it rounded.
void averagePixels(uint8_t* row, const uint8_t* prior, size_t length) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i + 4 <= length; i += 4) {
        __m128i above = loadPixel(prior + i);
        __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), one));
        left = _mm_add_epi8(loadPixel(row + i), mean);
        storePixel(row + i, left);
    }
}

inline __m128i abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i choose(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The predictor on the four bytes of a pixel at once, in 16-bit lanes, with
// the same ties as the byte loop: left, then above, then upper left.
void paethPixels(uint8_t* row, const uint8_t* prior, size_t length) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero; // left
    __m128i c = zero; // upper left
    for (size_t i = 0; i + 4 <= length; i += 4) {
        __m128i b = _mm_unpacklo_epi8(loadPixel(prior + i), zero);
        __m128i p = _mm_sub_epi16(b, c);
        __m128i q = _mm_sub_epi16(a, c);
        __m128i pa = abs16(p);
        __m128i pb = abs16(q);
        __m128i pc = abs16(_mm_add_epi16(p, q));
        __m128i best = choose(_mm_cmplt_epi16(pb, pa), b, a);
        best = choose(_mm_cmplt_epi16(pc, _mm_min_epi16(pa, pb)), c, best);
        __m128i out = _mm_add_epi8(loadPixel(row + i), _mm_packus_epi16(best, best));
        storePixel(row + i, out);
        a = _mm_unpacklo_epi8(out, zero);
        c = b;
    }
}

#else

// Bytes added in a word without carries between them.
inline uint32_t addBytes(uint32_t x, uint32_t y) {
    return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

void subPixels(uint8_t* row, size_t length) {
    uint32_t left = 0;
    for (size_t i = 0; i + 4 <= length; i += 4) {
        uint32_t x;
        std::memcpy(&x, row + i, 4);
        left = addBytes(x, left);
        std::memcpy(row + i, &left, 4);
    }
}

void upRow(uint8_t* row, const uint8_t* prior, size_t length) {
    upBytes(row, prior, 0, length);
}

void averagePixels(uint8_t* row, const uint8_t* prior, size_t length) {
    averageBytes(row, prior, length, 4);
}

void paethPixels(uint8_t* row, const uint8_t* prior, size_t length) {
    paethBytes(row, prior, length, 4);
}

#endif

} // namespace

bool unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t length,
                 int bytesPerPixel) {
    const auto bpp = static_cast<size_t>(bytesPerPixel);
    const bool pixels = bpp == 4 && length % 4 == 0;
    switch (filter) {
    case NONE:
        return true;
    case SUB:
        pixels ? subPixels(row, length) : subBytes(row, length, bpp);
        return true;
    case UP:
        upRow(row, prior, length);
        return true;
    case AVERAGE:
        pixels ? averagePixels(row, prior, length) : averageBytes(row, prior, length, bpp);
        return true;
    case PAETH:
        pixels ? paethPixels(row, prior, length) : paethBytes(row, prior, length, bpp);
        return true;
    default:
        return false;
    }
}

} // namespace engine::png
