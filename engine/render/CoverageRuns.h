// A coverage mask kept for drawing rather than for composing: per row, the runs
// of full coverage and, one by one, the pixels covered only in part. Composed
// text is mostly empty and, where it is not, mostly fully covered, so a draw
// fills the runs, blends only the edge pixels and never reads an empty one; it
// also keeps about a third of the bytes of the mask it was made from.
#pragma once

#include "engine/render/AlphaMask.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Columns [begin, end) of one row, every one fully covered. Two columns and
// nothing else: a row's runs are copied in as its column list, two by two.
struct CoverageRun {
    uint16_t begin, end;
};
static_assert(sizeof(CoverageRun) == 2 * sizeof(uint16_t));

class CoverageRuns {
public:
    // Columns are kept in 16 bits.
    static constexpr int MAX_WIDTH = 65535;
    static bool fits(const AlphaMask& mask) { return mask.width() <= MAX_WIDTH; }

    CoverageRuns() = default;
    // Empty when the mask is empty or does not fit.
    explicit CoverageRuns(const AlphaMask& mask);

    // Runs shorter than this are kept apart from the longer ones, so that a
    // draw fills each kind without guessing at every run which it is.
    static constexpr int SHORT_RUN = 4;

    struct Row {
        std::span<const CoverageRun> shortRuns; // left to right, apart
        std::span<const CoverageRun> longRuns;  // left to right, apart
        std::span<const uint16_t> edges;        // columns, left to right
        std::span<const uint8_t> edgeCoverage;  // one per edge column
    };

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Row row(int y) const;
    // Back to one byte a pixel, for draws that resample the coverage.
    AlphaMask expanded() const;
    std::size_t byteSize() const;
    uint64_t contentId() const { return contentId_.get(); }

private:
    struct RowStart {
        uint32_t run = 0, longRun = 0, edge = 0;
    };

    int width_ = 0;
    int height_ = 0;
    std::vector<RowStart> rows_; // height + 1 entries: row y spans [y], [y + 1]
    std::vector<CoverageRun> runs_;
    std::vector<uint16_t> edges_;
    std::vector<uint8_t> edgeCoverage_;
    ContentId contentId_;
};

} // namespace engine
