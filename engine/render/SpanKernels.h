// The row operations of SpanOps.h as one table of functions per instruction-set
// level, and the choice among them. Every table computes what the scalar one
// does (the bilinear sample and the row mixes may differ from it by one level
// per channel); a level missing an operation takes the next lower level's.
//
//   level   built where                       chosen
//   Scalar  everywhere: the reference         always available
//   Sse2    x86-64                            always on x86-64
//   Avx2    x86-64, its own -mavx2 unit       when the processor and OS have AVX2
//   Neon    aarch64                           always on aarch64
//
// The best level the machine runs is chosen at the first draw; tests and
// benches may force any available one.
#pragma once

#include "engine/render/CoverageRuns.h"

#include <cstdint>

namespace engine::span {

enum class SimdLevel { Scalar, Sse2, Avx2, Neon };

struct Kernels {
    void (*overRow)(uint32_t* dst, const uint32_t* src, int count);
    void (*overColor)(uint32_t* dst, int count, uint32_t color);
    void (*fill)(uint32_t* dst, int count, uint32_t color);
    void (*mixRowsOver)(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                        uint32_t wy);
    void (*mixRows)(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count,
                    uint32_t wy);
    void (*fillRuns)(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color);
    void (*overCoveredPixels)(uint32_t* row, int offset, const uint16_t* columns,
                              const uint8_t* coverage, int count, uint32_t color);
    void (*alphaOverMaskRow)(uint8_t* dst, const uint32_t* src, int count);
    void (*overRowTinted)(uint32_t* dst, const uint32_t* src, int count, uint32_t tint);
    void (*maskedByDestinationRow)(uint32_t* dst, const uint32_t* src, int count);
    void (*resampleRow)(uint32_t* out, const uint32_t* row, const int* start,
                        const uint16_t* weights8, int count);
    uint32_t (*bilinear)(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB,
                         uint32_t wx, uint32_t wy);
};

// The level's table; null where this build or this machine lacks the level.
const Kernels* kernelsFor(SimdLevel level);
// The highest level kernelsFor answers on this machine.
SimdLevel bestLevel();
SimdLevel activeLevel();
const Kernels& activeKernels();
// Draws from now on use `level`; false (nothing changes) when it is unavailable.
bool useLevel(SimdLevel level);
const char* levelName(SimdLevel level);

// Each level's functions, one namespace per level, all with the table's
// signatures. Only the dispatcher and the tests name them.
#define VELMORA_SPAN_KERNEL_DECLARATIONS                                                           \
    void overRow(uint32_t* dst, const uint32_t* src, int count);                                   \
    void overColor(uint32_t* dst, int count, uint32_t color);                                      \
    void fill(uint32_t* dst, int count, uint32_t color);                                           \
    void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,       \
                     uint32_t wy);                                                                 \
    void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count,           \
                 uint32_t wy);                                                                     \
    void fillRuns(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color);  \
    void overCoveredPixels(uint32_t* row, int offset, const uint16_t* columns,                     \
                           const uint8_t* coverage, int count, uint32_t color);                    \
    void alphaOverMaskRow(uint8_t* dst, const uint32_t* src, int count);                           \
    void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint);              \
    void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count);                    \
    void resampleRow(uint32_t* out, const uint32_t* row, const int* start,                         \
                     const uint16_t* weights8, int count);                                         \
    uint32_t bilinear(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB,            \
                      uint32_t wx, uint32_t wy);

namespace scalar {
VELMORA_SPAN_KERNEL_DECLARATIONS
}
namespace sse2 {
VELMORA_SPAN_KERNEL_DECLARATIONS
}
namespace avx2 {
VELMORA_SPAN_KERNEL_DECLARATIONS
}
namespace neon {
VELMORA_SPAN_KERNEL_DECLARATIONS
}

} // namespace engine::span
