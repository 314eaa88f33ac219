// A rectangle of premultiplied RGBA pixels, rows top-down. Pictures, glyph
// bitmaps, render-target textures and the frame buffer are all Images.
#pragma once

#include "engine/render/PixelAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr bool operator==(const IntRect&) const = default;
    // For rectangles inside an image; intersection takes any.
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    // In 64 bits: a rectangle read from a file (a sheet frame) may reach past
    // INT_MAX, and cutting it down to an image is what makes it safe.
    constexpr IntRect intersection(const IntRect& o) const {
        int64_t x0 = x > o.x ? x : o.x;
        int64_t y0 = y > o.y ? y : o.y;
        int64_t x1 = std::min(int64_t{x} + width, int64_t{o.x} + o.width);
        int64_t y1 = std::min(int64_t{y} + height, int64_t{o.y} + o.height);
        if (x1 <= x0 || y1 <= y0) {
            return {};
        }
        return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0)};
    }
};

// Names the contents of a pixel holder: two reads give the same number exactly
// when nothing could have written the contents in between (never 0, never
// handed out twice in a process). A copy is new contents, a move hands the
// name over with them. The frame renderer compares draws by it.
class ContentId {
public:
    ContentId() = default;
    ContentId(const ContentId&) {}
    ContentId(ContentId&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    ContentId& operator=(const ContentId& other) {
        if (this != &other) {
            id_ = 0;
        }
        return *this;
    }
    ContentId& operator=(ContentId&& other) noexcept {
        if (this != &other) {
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    // Read on the thread that draws; workers that fill pixels only write 0.
    uint64_t get() const {
        if (id_ == 0) {
            id_ = next();
        }
        return id_;
    }
    void changed() { id_ = 0; }

private:
    static uint64_t next();
    mutable uint64_t id_ = 0;
};

class Image {
public:
    // Words r, g, b, a from the low byte: on a little-endian machine the bytes
    // lie in memory in the order libpng reads and writes RGBA.
    using Pixels = std::vector<uint32_t, PixelAllocator<uint32_t>>;

    Image() = default;
    Image(int width, int height, uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    IntRect bounds() const { return {0, 0, width_, height_}; }

    // Every way in for writing renames the contents.
    uint32_t* row(int y) {
        contentId_.changed();
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, uint32_t value) { row(y)[x] = value; }
    Pixels& pixels() {
        contentId_.changed();
        return pixels_;
    }
    const Pixels& pixels() const { return pixels_; }
    uint64_t contentId() const { return contentId_.get(); }

    void fill(uint32_t value);
    // Same size, new contents; keeps the allocation when the size is unchanged.
    void reset(int width, int height, uint32_t fill = 0);
    // New size with the pixels left unwritten, for a caller that writes every
    // one of them next (a decoder); no pass over memory that is about to be
    // overwritten.
    void resizeForOverwrite(int width, int height);
    // Rows in reverse order: how a GPU-style render target hands its texture over.
    Image flippedVertically() const;

private:
    int width_ = 0;
    int height_ = 0;
    Pixels pixels_;
    ContentId contentId_;
};

} // namespace engine
