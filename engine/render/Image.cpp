// Image storage; the pixel arithmetic lives in Pixel.h and Raster.
#include "engine/render/Image.h"

#include "engine/render/SpanOps.h"

#include <algorithm>
#include <atomic>

namespace engine {

uint64_t ContentId::next() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

Image::Image(int width, int height, uint32_t fill) {
    reset(width, height, fill);
}

void Image::fill(uint32_t value) {
    contentId_.changed();
    std::fill(pixels_.begin(), pixels_.end(), value);
}

void Image::reset(int width, int height, uint32_t fill) {
    contentId_.changed();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Image::resizeForOverwrite(int width, int height) {
    contentId_.changed();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    size_t count = static_cast<size_t>(width_) * height_;
    if (count != pixels_.size()) {
        // Let go of the old buffer first: resize() alone would copy the old
        // pixels into the new one and hold both at once.
        pixels_ = Pixels();
        pixels_.resize(count);
    }
}

Image Image::flippedVertically() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        std::copy(row(y), row(y) + width_, out.row(height_ - 1 - y));
    }
    return out;
}

} // namespace engine
