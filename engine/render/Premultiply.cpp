// SSE2 where the machine has it (every x86-64 does), NEON on aarch64, four
// pixels at a time with the same rounding as pixel::mul255, so every path gives
// identical bits; VELMORA_SCALAR_SPANS keeps the plain loop alone.
// Pictures are mostly opaque, and an opaque pixel is its own premultiplied
// value: runs of them are only read, never written.
#include "engine/render/Premultiply.h"

#include "engine/render/Pixel.h"

#if !VELMORA_SCALAR_SPANS && defined(__SSE2__)
#include <emmintrin.h>
#define VELMORA_PREMULTIPLY_SSE2 1
#elif !VELMORA_SCALAR_SPANS && defined(__ARM_NEON)
#include <arm_neon.h>
#define VELMORA_PREMULTIPLY_NEON 1
#endif

namespace engine {

namespace {

void premultiplyScalar(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        uint32_t a = pixel::alpha(p);
        if (a != 255) {
            pixels[i] =
                pixel::pack(pixel::mul255(pixel::red(p), a), pixel::mul255(pixel::green(p), a),
                            pixel::mul255(pixel::blue(p), a), a);
        }
    }
}

#if VELMORA_PREMULTIPLY_SSE2
// Two pixels as eight 16-bit lanes, each channel times its pixel's alpha / 255.
// The alpha lane is multiplied by 255, which gives it back unchanged. In 16 bits
// x * a + 128 is at most 65153 and t + (t >> 8) at most 65407, so nothing wraps.
inline __m128i premultiplyTwo(__m128i lanes, __m128i alphaLane255, __m128i half) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 3, 3, 3)),
                                        _MM_SHUFFLE(3, 3, 3, 3));
    __m128i factor = _mm_or_si128(alpha, alphaLane255);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, factor), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

} // namespace

void premultiplyInPlace(uint32_t* pixels, size_t count) {
    size_t i = 0;
#if VELMORA_PREMULTIPLY_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    const __m128i alphaLane255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        __m128i four = _mm_loadu_si128(at);
        // Bytes 3, 7, 11 and 15 are the alphas; all 255 means nothing changes.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(four, ones)) & 0x8888) == 0x8888) {
            continue;
        }
        __m128i low = premultiplyTwo(_mm_unpacklo_epi8(four, zero), alphaLane255, half);
        __m128i high = premultiplyTwo(_mm_unpackhi_epi8(four, zero), alphaLane255, half);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#elif VELMORA_PREMULTIPLY_NEON
    // Each channel times its pixel's alpha, the alpha byte times 255 (itself).
    const uint32x4_t alphaByte = vdupq_n_u32(0xFF000000u);
    const uint16x8_t half = vdupq_n_u16(128);
    auto mul255 = [&](uint8x8_t x, uint8x8_t m) {
        uint16x8_t t = vmlal_u8(half, x, m);
        return vshrn_n_u16(vsraq_n_u16(t, t, 8), 8);
    };
    for (; i + 4 <= count; i += 4) {
        uint32x4_t four = vld1q_u32(pixels + i);
        uint32x4_t a = vshrq_n_u32(four, 24);
        if (vminvq_u32(a) == 255) {
            continue;
        }
        uint8x16_t p = vreinterpretq_u8_u32(four);
        uint8x16_t factor = vreinterpretq_u8_u32(vorrq_u32(vmulq_n_u32(a, 0x00010101u), alphaByte));
        uint8x16_t out = vcombine_u8(mul255(vget_low_u8(p), vget_low_u8(factor)),
                                     mul255(vget_high_u8(p), vget_high_u8(factor)));
        vst1q_u32(pixels + i, vreinterpretq_u32_u8(out));
    }
#endif
    premultiplyScalar(pixels + i, count - i);
}

} // namespace engine
