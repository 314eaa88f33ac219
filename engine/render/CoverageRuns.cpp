// Turning a coverage mask into runs and edges, sixteen columns a step where
// SSE2 or NEON is there: a label's mask is made on every cache miss, so the scan must
// cost little next to the composing it follows. Each step writes the columns
// it finds without a branch per column, through a table of bit positions.
#include "engine/render/CoverageRuns.h"

#include <algorithm>
#include <array>
#include <cstring>

#if !VELMORA_SCALAR_SPANS && defined(__SSE2__)
#include <emmintrin.h>
#define VELMORA_SSE2 1
#elif !VELMORA_SCALAR_SPANS && defined(__ARM_NEON)
#include <arm_neon.h>
#define VELMORA_NEON 1
#endif

namespace engine {

namespace {

// Columns found in one row: where fullness changes (run begins and ends
// alternating, from outside a run) and the partly covered ones.
struct RowScan {
    int toggles = 0;
    int edges = 0;
};

#if VELMORA_SSE2 || VELMORA_NEON
// For every byte, the positions of its set bits, lowest first, and their count.
struct BitPositions {
    std::array<std::array<uint8_t, 8>, 256> at{};
    std::array<uint8_t, 256> count{};
};

constexpr BitPositions BITS = [] {
    BitPositions table;
    for (unsigned bits = 0; bits < 256; ++bits) {
        uint8_t n = 0;
        for (uint8_t i = 0; i < 8; ++i) {
            if (bits & (1u << i)) {
                table.at[bits][n++] = i;
            }
        }
        table.count[bits] = n;
    }
    return table;
}();
#endif

#if VELMORA_SSE2
// column + the position of each of the sixteen bits set in `bits`, into `out`,
// which must have room for sixteen more whatever the count; returns the count.
inline int writeColumns(uint16_t* out, unsigned bits, __m128i column) {
    const __m128i zero = _mm_setzero_si128();
    const unsigned low = bits & 0xFF, high = bits >> 8;
    const __m128i eight = _mm_set1_epi16(8);
    __m128i lowAt = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(BITS.at[low].data()));
    __m128i highAt = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(BITS.at[high].data()));
    const int lowCount = BITS.count[low];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi16(column, _mm_unpacklo_epi8(lowAt, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + lowCount),
                     _mm_add_epi16(_mm_add_epi16(column, eight), _mm_unpacklo_epi8(highAt, zero)));
    return lowCount + BITS.count[high];
}
#elif VELMORA_NEON
inline int writeColumns(uint16_t* out, unsigned bits, uint16x8_t column) {
    const unsigned low = bits & 0xFF, high = bits >> 8;
    const int lowCount = BITS.count[low];
    vst1q_u16(out, vaddq_u16(column, vmovl_u8(vld1_u8(BITS.at[low].data()))));
    vst1q_u16(out + lowCount, vaddq_u16(vaddq_u16(column, vdupq_n_u16(8)),
                                        vmovl_u8(vld1_u8(BITS.at[high].data()))));
    return lowCount + BITS.count[high];
}

// One bit per byte of a comparison's result, byte 0 in bit 0, as SSE2's movemask.
inline unsigned bitsOf(uint8x16_t mask) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t picked = vandq_u8(mask, weights);
    return vaddv_u8(vget_low_u8(picked)) |
           (static_cast<unsigned>(vaddv_u8(vget_high_u8(picked))) << 8);
}
#endif

// `toggles` and `edges` need room for width + 16 columns.
RowScan scanRow(const uint8_t* coverage, int width, uint16_t* toggles, uint16_t* edges) {
    RowScan found;
    int x = 0;
#if VELMORA_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    for (; x + 16 <= width; x += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + x));
        auto empty = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        auto full = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ones)));
        const unsigned inRun = static_cast<unsigned>(found.toggles) & 1;
        if ((empty == 0xFFFF && !inRun) || (full == 0xFFFF && inRun)) {
            continue;
        }
        // A bit for every column whose fullness differs from the one before it.
        const unsigned changes = (full ^ ((full << 1) | inRun)) & 0xFFFF;
        const __m128i column = _mm_set1_epi16(static_cast<short>(x));
        found.toggles += writeColumns(toggles + found.toggles, changes, column);
        found.edges += writeColumns(edges + found.edges, ~(empty | full) & 0xFFFF, column);
    }
#elif VELMORA_NEON
    for (; x + 16 <= width; x += 16) {
        uint8x16_t v = vld1q_u8(coverage + x);
        const unsigned empty = bitsOf(vceqzq_u8(v));
        const unsigned full = bitsOf(vceqq_u8(v, vdupq_n_u8(255)));
        const unsigned inRun = static_cast<unsigned>(found.toggles) & 1;
        if ((empty == 0xFFFF && !inRun) || (full == 0xFFFF && inRun)) {
            continue;
        }
        const unsigned changes = (full ^ ((full << 1) | inRun)) & 0xFFFF;
        const uint16x8_t column = vdupq_n_u16(static_cast<uint16_t>(x));
        found.toggles += writeColumns(toggles + found.toggles, changes, column);
        found.edges += writeColumns(edges + found.edges, ~(empty | full) & 0xFFFF, column);
    }
#endif
    for (; x < width; ++x) {
        const uint8_t c = coverage[x];
        if ((c == 255) != ((found.toggles & 1) != 0)) {
            toggles[found.toggles++] = static_cast<uint16_t>(x);
        }
        if (c != 0 && c != 255) {
            edges[found.edges++] = static_cast<uint16_t>(x);
        }
    }
    if (found.toggles & 1) {
        toggles[found.toggles++] = static_cast<uint16_t>(width);
    }
    return found;
}

} // namespace

CoverageRuns::CoverageRuns(const AlphaMask& mask) {
    if (mask.empty() || !fits(mask)) {
        return;
    }
    width_ = mask.width();
    height_ = mask.height();
    const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
    rows_.reserve(static_cast<std::size_t>(height_) + 1);
    runs_.reserve(pixels / 32);
    edges_.reserve(pixels / 8);
    edgeCoverage_.reserve(pixels / 8);
    rows_.push_back({});
    std::vector<uint16_t> toggles(static_cast<std::size_t>(width_) + 17);
    std::vector<uint16_t> edges(static_cast<std::size_t>(width_) + 16);
    std::vector<CoverageRun> longRuns;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* coverage = mask.row(y);
        RowScan found = scanRow(coverage, width_, toggles.data(), edges.data());
        // Begins and ends alternate, as a run's two columns do.
        const std::size_t runCount = runs_.size();
        runs_.resize(runCount + static_cast<std::size_t>(found.toggles) / 2);
        if (found.toggles > 0) { // an empty vector's data() may be null
            std::memcpy(runs_.data() + runCount, toggles.data(),
                        static_cast<std::size_t>(found.toggles) * sizeof(uint16_t));
        }
        // The short runs first, then the long ones, each kind left to right.
        longRuns.clear();
        std::size_t shortEnd = runCount;
        for (std::size_t i = runCount; i < runs_.size(); ++i) {
            if (runs_[i].end - runs_[i].begin < SHORT_RUN) {
                runs_[shortEnd++] = runs_[i];
            } else {
                longRuns.push_back(runs_[i]);
            }
        }
        std::copy(longRuns.begin(), longRuns.end(), runs_.begin() + static_cast<long>(shortEnd));
        rows_.back().longRun = static_cast<uint32_t>(shortEnd);
        const std::size_t edgeCount = edges_.size();
        edges_.insert(edges_.end(), edges.begin(), edges.begin() + found.edges);
        edgeCoverage_.resize(edges_.size());
        uint8_t* edgeCoverage = edgeCoverage_.data() + edgeCount;
        for (int i = 0; i < found.edges; ++i) {
            edgeCoverage[i] = coverage[edges[static_cast<std::size_t>(i)]];
        }
        rows_.push_back(
            {static_cast<uint32_t>(runs_.size()), 0, static_cast<uint32_t>(edges_.size())});
    }
    // Kept in a bounded cache for as long as the text shows: no slack.
    runs_.shrink_to_fit();
    edges_.shrink_to_fit();
    edgeCoverage_.shrink_to_fit();
}

CoverageRuns::Row CoverageRuns::row(int y) const {
    const RowStart& from = rows_[static_cast<std::size_t>(y)];
    const RowStart& to = rows_[static_cast<std::size_t>(y) + 1];
    return {std::span(runs_).subspan(from.run, from.longRun - from.run),
            std::span(runs_).subspan(from.longRun, to.run - from.longRun),
            std::span(edges_).subspan(from.edge, to.edge - from.edge),
            std::span(edgeCoverage_).subspan(from.edge, to.edge - from.edge)};
}

AlphaMask CoverageRuns::expanded() const {
    AlphaMask mask(width_, height_);
    for (int y = 0; y < height_; ++y) {
        uint8_t* out = mask.row(y);
        Row line = row(y);
        for (auto runs : {line.shortRuns, line.longRuns}) {
            for (const CoverageRun& run : runs) {
                std::fill(out + run.begin, out + run.end, uint8_t{255});
            }
        }
        for (std::size_t i = 0; i < line.edges.size(); ++i) {
            out[line.edges[i]] = line.edgeCoverage[i];
        }
    }
    return mask;
}

std::size_t CoverageRuns::byteSize() const {
    return rows_.size() * sizeof(RowStart) + runs_.size() * sizeof(CoverageRun) +
           edges_.size() * (sizeof(uint16_t) + sizeof(uint8_t));
}

} // namespace engine
