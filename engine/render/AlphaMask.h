// Coverage only, one byte a pixel, rows top-down: what a text line's glyphs
// are composed into, before it is kept for drawing as CoverageRuns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class AlphaMask {
public:
    AlphaMask() = default;
    AlphaMask(int width, int height)
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          coverage_(static_cast<size_t>(width_) * height_, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* row(int y) { return coverage_.data() + static_cast<size_t>(y) * width_; }
    const uint8_t* row(int y) const { return coverage_.data() + static_cast<size_t>(y) * width_; }
    std::size_t byteSize() const { return coverage_.size(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> coverage_;
};

} // namespace engine
