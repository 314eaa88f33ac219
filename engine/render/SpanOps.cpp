// The row operations called through the active level's table (SpanKernels.h),
// chosen at the first call from what the processor offers.
#include "engine/render/SpanOps.h"

#include "engine/render/SpanKernels.h"

#include <atomic>

// The levels this build has. VELMORA_SCALAR_SPANS (the CMake option of that
// name) leaves the plain kernels alone, on every processor.
#if !VELMORA_SCALAR_SPANS && defined(__SSE2__)
#define VELMORA_SPAN_SSE2 1
#endif
#if !VELMORA_SCALAR_SPANS && defined(__x86_64__) && defined(__SSE2__)
// The AVX2 table starts as a copy of the SSE2 one, so this condition asks for SSE2 too. It says
// only that the build contains the kernels; whether the processor can run them is asked at run
// time in kernelsFor.
#define VELMORA_SPAN_AVX2 1
#endif
#if !VELMORA_SCALAR_SPANS && defined(__ARM_NEON)
// Unlike AVX2, this level has no run-time question: a build that defines it hands out the NEON
// table unconditionally.
#define VELMORA_SPAN_NEON 1
#endif

namespace engine::span {

namespace {

#define VELMORA_SPAN_TABLE(level)                                                                  \
    Kernels {                                                                                      \
        &level::overRow, &level::overColor, &level::fill, &level::mixRowsOver, &level::mixRows,    \
            &level::fillRuns, &level::overCoveredPixels, &level::alphaOverMaskRow,                 \
            &level::overRowTinted, &level::maskedByDestinationRow, &level::resampleRow,            \
            &level::bilinear                                                                       \
    }

const Kernels SCALAR = VELMORA_SPAN_TABLE(scalar);
#if VELMORA_SPAN_SSE2
const Kernels SSE2 = VELMORA_SPAN_TABLE(sse2);
#endif
#if VELMORA_SPAN_AVX2
// The AVX2 unit has the operations that gain from eight pixels a step; the
// rest stay SSE2's.
const Kernels AVX2 = [] {
    Kernels table = SSE2;
    table.overRow = &avx2::overRow;
    table.overColor = &avx2::overColor;
    table.fill = &avx2::fill;
    table.mixRowsOver = &avx2::mixRowsOver;
    table.mixRows = &avx2::mixRows;
    table.overRowTinted = &avx2::overRowTinted;
    table.maskedByDestinationRow = &avx2::maskedByDestinationRow;
    return table;
}();

bool machineHasAvx2() {
    // The compiler's processor check also asks the OS whether it saves the
    // AVX registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif
#if VELMORA_SPAN_NEON
const Kernels NEON = VELMORA_SPAN_TABLE(neon);
#endif

#undef VELMORA_SPAN_TABLE

// Null until a level is chosen. It points at one of the constant tables above, so nothing is owned
// or freed when the level changes.
std::atomic<const Kernels*> active{nullptr};
// The starting value does not mean that scalar was chosen; it counts only once `active` is set,
// which activeLevel makes sure of.
std::atomic<SimdLevel> activeLevelValue{SimdLevel::Scalar};

} // namespace

// Null means the level cannot be used, either because the build lacks it or because the processor
// does. bestLevel and useLevel both rely on this one test.
const Kernels* kernelsFor(SimdLevel level) {
    switch (level) {
    case SimdLevel::Scalar:
        return &SCALAR;
    case SimdLevel::Sse2:
#if VELMORA_SPAN_SSE2
        return &SSE2;
#else
        return nullptr;
#endif
    case SimdLevel::Avx2:
#if VELMORA_SPAN_AVX2
        // A local static asks the processor once, on the first request for this level, and later
        // calls reuse the answer.
        static const bool hasAvx2 = machineHasAvx2();
        return hasAvx2 ? &AVX2 : nullptr;
#else
        return nullptr;
#endif
    case SimdLevel::Neon:
#if VELMORA_SPAN_NEON
        return &NEON;
#else
        return nullptr;
#endif
    }
    // Reached only with a value that is none of the enumerators.
    return nullptr;
}

SimdLevel bestLevel() {
    // The first usable level wins, so AVX2 has to stand before SSE2: a machine with AVX2 passes
    // the SSE2 test as well. On an x86-64 processor without AVX2, Neon and Avx2 give null and Sse2
    // is returned.
    for (SimdLevel level : {SimdLevel::Neon, SimdLevel::Avx2, SimdLevel::Sse2}) {
        if (kernelsFor(level)) {
            return level;
        }
    }
    return SimdLevel::Scalar;
}

const Kernels& activeKernels() {
    const Kernels* table = active.load(std::memory_order_relaxed);
    // A successful useLevel before the first row operation leaves this pointer set, so the
    // automatic choice is then skipped.
    if (!table) {
        useLevel(bestLevel());
        // Cannot be null now, since bestLevel names only levels for which kernelsFor has a table.
        table = active.load(std::memory_order_relaxed);
    }
    return *table;
}

SimdLevel activeLevel() {
    // Called for its side effect: it forces the first choice, so the value read next belongs to a
    // chosen level.
    activeKernels();
    return activeLevelValue.load(std::memory_order_relaxed);
}

// A refused level returns false before either store, leaving the current table and level in force.
bool useLevel(SimdLevel level) {
    const Kernels* table = kernelsFor(level);
    if (!table) {
        return false;
    }
    activeLevelValue.store(level, std::memory_order_relaxed);
    active.store(table, std::memory_order_relaxed);
    return true;
}

const char* levelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::Scalar:
        return "scalar";
    case SimdLevel::Sse2:
        return "sse2";
    case SimdLevel::Avx2:
        return "avx2";
    case SimdLevel::Neon:
        return "neon";
    }
    return "?";
}

void overRow(uint32_t* dst, const uint32_t* src, int count) {
    activeKernels().overRow(dst, src, count);
}
void overColor(uint32_t* dst, int count, uint32_t color) {
    activeKernels().overColor(dst, count, color);
}
void fill(uint32_t* dst, int count, uint32_t color) {
    activeKernels().fill(dst, count, color);
}
void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                 uint32_t wy) {
    activeKernels().mixRowsOver(dst, upper, lower, count, wy);
}
void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t wy) {
    activeKernels().mixRows(out, upper, lower, count, wy);
}
void fillRuns(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color) {
    activeKernels().fillRuns(row, offset, runs, count, color);
}
void overCoveredPixels(uint32_t* row, int offset, const uint16_t* columns, const uint8_t* coverage,
                       int count, uint32_t color) {
    activeKernels().overCoveredPixels(row, offset, columns, coverage, count, color);
}
void alphaOverMaskRow(uint8_t* dst, const uint32_t* src, int count) {
    activeKernels().alphaOverMaskRow(dst, src, count);
}
void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint) {
    activeKernels().overRowTinted(dst, src, count, tint);
}
void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count) {
    activeKernels().maskedByDestinationRow(dst, src, count);
}
void resampleRow(uint32_t* out, const uint32_t* row, const int* start, const uint16_t* weights8,
                 int count) {
    activeKernels().resampleRow(out, row, start, weights8, count);
}
uint32_t bilinear(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB, uint32_t wx,
                  uint32_t wy) {
    return activeKernels().bilinear(topA, topB, bottomA, bottomB, wx, wy);
}

} // namespace engine::span
