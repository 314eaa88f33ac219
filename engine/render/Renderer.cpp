// Renderer: design units to target pixels, clips, and the node-level draw
// calls mapped onto the rasteriser.
#include "engine/render/Renderer.h"

#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Raster.h"

#include <cmath>
#include <optional>

namespace engine {

namespace {

int roundEdge(float v) {
    return static_cast<int>(std::lround(v));
}

// Larger pictures are resampled in place: one side past this is no picture a
// screen shows whole.
constexpr float MAX_CACHED_SIDE = 4096;

} // namespace

void Renderer::beginFrame(int pixelWidth, int pixelHeight, Color4B clearColor) {
    if (frame_.width() != pixelWidth || frame_.height() != pixelHeight) {
        frame_.reset(pixelWidth, pixelHeight);
    }
    // The clear waits for the first draw: a scene that starts with an opaque
    // full-frame background would overwrite it straight away.
    pendingClear_ = pixel::premultiply(clearColor);
    target_ = nullptr;
    saved_.clear();
    clips_.clear();
    drawCount_ = 0;
}

void Renderer::flushClear() const {
    if (pendingClear_) {
        frame_.fill(*pendingClear_);
        pendingClear_.reset();
    }
}

Image& Renderer::frameBuffer() {
    flushClear();
    return frame_;
}

const Image& Renderer::frameBuffer() const {
    flushClear();
    return frame_;
}

void Renderer::setDesignSize(Size designSize) {
    if (designSize.width <= 0 || designSize.height <= 0) {
        return;
    }
    float sx = static_cast<float>(frame_.width()) / designSize.width;
    float sy = static_cast<float>(frame_.height()) / designSize.height;
    worldToPixel_ = {sx, 0, 0, -sy, 0, static_cast<float>(frame_.height())};
}

bool Renderer::savePng(const std::string& path) const {
    return engine::savePng(frameBuffer(), path);
}

void Renderer::pushClip(const Rect& worldRect) {
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
}

void Renderer::popClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

IntRect Renderer::pixelClip() const {
    IntRect whole = target().bounds();
    if (clips_.empty()) {
        return whole;
    }
    Rect px = worldToPixel_.applyToRect(clips_.back());
    int x0 = roundEdge(px.minX()), x1 = roundEdge(px.maxX());
    int y0 = roundEdge(px.minY()), y1 = roundEdge(px.maxY());
    return IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(whole);
}

bool Renderer::isVisible(const Rect& worldRect) const {
    IntRect clip = pixelClip();
    if (clip.isEmpty()) {
        return false;
    }
    Rect px = worldToPixel_.applyToRect(worldRect);
    return px.maxX() > clip.x && px.minX() < clip.right() && px.maxY() > clip.y &&
           px.minY() < clip.bottom();
}

void Renderer::fillRect(const AffineTransform& nodeToWorld, const Rect& localRect, Color4B color,
                        BlendFunc blend) {
    fillVerticalGradient(nodeToWorld, localRect, color, color, blend);
}

void Renderer::fillVerticalGradient(const AffineTransform& nodeToWorld, const Rect& localRect,
                                    Color4B bottom, Color4B top, BlendFunc blend) {
    if (localRect.isEmpty() || (bottom.a == 0 && top.a == 0 && blend.isSourceOver())) {
        return;
    }
    ++drawCount_;
    if (pendingClear_ && !target_) {
        bool opaque = bottom.a == 255 && top.a == 255 &&
                      (blend.isSourceOver() || blend == BlendFunc::replace());
        AffineTransform m = nodeToWorld.concat(worldToPixel_);
        Rect px = m.applyToRect(localRect);
        bool covers = clips_.empty() && std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f &&
                      px.minX() <= 0.5f && px.minY() <= 0.5f &&
                      px.maxX() >= static_cast<float>(frame_.width()) - 0.5f &&
                      px.maxY() >= static_cast<float>(frame_.height()) - 0.5f;
        if (opaque && covers) {
            pendingClear_.reset();
        }
    }
    flushClear();
    raster::fillGradient(target(), pixelClip(), nodeToWorld.concat(worldToPixel_), localRect,
                         bottom, top, blend);
}

void Renderer::drawImage(const AffineTransform& nodeToWorld, const Image& image,
                         const IntRect& sourceRect, const Rect& localRect, const DrawStyle& style) {
    if (sourceRect.isEmpty() || localRect.isEmpty() || image.empty()) {
        return;
    }
    // Source pixels (y down) onto the local rectangle (y up), flips included.
    float sx = localRect.size.width / static_cast<float>(sourceRect.width);
    float sy = localRect.size.height / static_cast<float>(sourceRect.height);
    float a = style.flipX ? -sx : sx;
    float d = style.flipY ? sy : -sy;
    float tx = (style.flipX ? localRect.maxX() : localRect.minX()) - a * sourceRect.x;
    float ty = (style.flipY ? localRect.minY() : localRect.maxY()) - d * sourceRect.y;
    AffineTransform sourceToLocal{a, 0, 0, d, tx, ty};
    AffineTransform localToPixel = nodeToWorld.concat(worldToPixel_);
    AffineTransform sourceToPixel = sourceToLocal.concat(localToPixel);
    // Where the picture lands, from the local rectangle: its numbers are small,
    // where the source transform may carry a large translation and its error.
    std::optional<Rect> covered;
    if (std::fabs(localToPixel.b) < 1e-4f && std::fabs(localToPixel.c) < 1e-4f) {
        covered = localToPixel.applyToRect(localRect);
    }
    if (style.snapToPixel && std::fabs(sourceToPixel.b) < 1e-4f &&
        std::fabs(sourceToPixel.c) < 1e-4f && std::fabs(std::fabs(sourceToPixel.a) - 1) < 1e-3f &&
        std::fabs(std::fabs(sourceToPixel.d) - 1) < 1e-3f) {
        sourceToPixel.a = sourceToPixel.a < 0 ? -1.f : 1.f;
        sourceToPixel.d = sourceToPixel.d < 0 ? -1.f : 1.f;
        sourceToPixel.tx = std::round(sourceToPixel.tx);
        sourceToPixel.ty = std::round(sourceToPixel.ty);
        covered.reset(); // snapped: the transform's own rectangle is the one drawn
    }
    uint32_t tint = pixel::premultiply(Color4B(style.color, style.opacity));
    ++drawCount_;
    flushClear();
    if (style.pictureId != 0 && drawFromCache(image, sourceRect, sourceToPixel, tint, style)) {
        return;
    }
    raster::drawImage(target(), pixelClip(), image, sourceRect, sourceToPixel, tint, style.blend,
                      covered ? &*covered : nullptr);
}

bool Renderer::drawMask(const AffineTransform& nodeToWorld, const CoverageRuns& mask,
                        const Rect& localRect, uint32_t color) {
    if (mask.empty() || localRect.isEmpty()) {
        return true;
    }
    // Mask pixels (y down) onto the local rectangle (y up), as drawImage maps them.
    float sx = localRect.size.width / static_cast<float>(mask.width());
    float sy = localRect.size.height / static_cast<float>(mask.height());
    AffineTransform maskToLocal{sx, 0, 0, -sy, localRect.minX(), localRect.maxY()};
    AffineTransform m = maskToLocal.concat(nodeToWorld).concat(worldToPixel_);
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f || std::fabs(m.a - 1) > 1e-3f ||
        std::fabs(m.d - 1) > 1e-3f || !(std::fabs(m.tx) < 1e7f && std::fabs(m.ty) < 1e7f)) {
        return false;
    }
    ++drawCount_;
    flushClear();
    raster::drawMask(target(), pixelClip(), mask, roundEdge(m.tx), roundEdge(m.ty), color);
    return true;
}

bool Renderer::drawFromCache(const Image& image, const IntRect& sourceRect,
                             const AffineTransform& sourceToPixel, uint32_t tint,
                             const DrawStyle& style) {
    // Axis-aligned scales only: unscaled draws are blits already, and turned
    // pictures are rare and seldom held still.
    const AffineTransform& m = sourceToPixel;
    IntRect src = sourceRect.intersection(image.bounds());
    if (src.isEmpty() || std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f ||
        (std::fabs(std::fabs(m.a) - 1) < 1e-3f && std::fabs(std::fabs(m.d) - 1) < 1e-3f)) {
        return false;
    }
    float w = std::fabs(m.a) * static_cast<float>(src.width);
    float h = std::fabs(m.d) * static_cast<float>(src.height);
    if (!(w >= 1 && h >= 1 && w <= MAX_CACHED_SIDE && h <= MAX_CACHED_SIDE)) {
        return false;
    }
    Rect px = m.applyToRect(Rect(static_cast<float>(src.x), static_cast<float>(src.y),
                                 static_cast<float>(src.width), static_cast<float>(src.height)));
    if (!(std::fabs(px.minX()) < 1e7f && std::fabs(px.minY()) < 1e7f)) {
        return false;
    }
    PictureKey key{style.pictureId, src, roundEdge(w), roundEdge(h), m.a < 0, m.d < 0};
    const Image* ready = pictures_.find(key);
    if (!ready) {
        if (!pictures_.noteMiss(key)) {
            return false;
        }
        // The source rectangle resampled onto exactly width x height pixels,
        // flips included, into a transparent picture: over nothing, every
        // sample is kept as it is.
        Image scaled(key.width, key.height);
        float a = static_cast<float>(key.width) / static_cast<float>(src.width);
        float d = static_cast<float>(key.height) / static_cast<float>(src.height);
        a = key.flipX ? -a : a;
        d = key.flipY ? -d : d;
        AffineTransform fit{a,
                            0,
                            0,
                            d,
                            (key.flipX ? static_cast<float>(key.width) : 0.f) - a * src.x,
                            (key.flipY ? static_cast<float>(key.height) : 0.f) - d * src.y};
        raster::drawImage(scaled, scaled.bounds(), image, src, fit);
        ready = pictures_.insert(key, std::move(scaled));
        if (!ready) {
            return false;
        }
    }
    AffineTransform place{1,
                          0,
                          0,
                          1,
                          static_cast<float>(roundEdge(px.minX())),
                          static_cast<float>(roundEdge(px.minY()))};
    raster::drawImage(target(), pixelClip(), *ready, ready->bounds(), place, tint, style.blend);
    return true;
}

void Renderer::drawNineSlice(const AffineTransform& nodeToWorld, const Image& image,
                             const IntRect& frameRect, float pixelsPerUnit, const Rect& capInsets,
                             Size size, bool stretch, const DrawStyle& style) {
    if (!stretch || pixelsPerUnit <= 0) {
        drawImage(nodeToWorld, image, frameRect, Rect(0, 0, size.width, size.height), style);
        return;
    }
    Size frameSize(frameRect.width / pixelsPerUnit, frameRect.height / pixelsPerUnit);
    // Flips mirror the whole picture; the patches are laid out unflipped and the
    // flip is applied around the node's rectangle.
    AffineTransform flip{
        style.flipX ? -1.f : 1.f,     0, 0, style.flipY ? -1.f : 1.f, style.flipX ? size.width : 0,
        style.flipY ? size.height : 0};
    AffineTransform toWorld = flip.concat(nodeToWorld);
    DrawStyle patchStyle = style;
    patchStyle.flipX = false;
    patchStyle.flipY = false;
    for (const NineSlicePatch& patch : sliceNine(frameSize, capInsets, size, pixelsPerUnit)) {
        if (patch.destination.isEmpty()) {
            continue;
        }
        int x0 = roundEdge(patch.source.minX()), x1 = roundEdge(patch.source.maxX());
        int y0 = roundEdge(patch.source.minY()), y1 = roundEdge(patch.source.maxY());
        IntRect source{frameRect.x + x0, frameRect.y + y0, x1 - x0, y1 - y0};
        if (source.isEmpty()) {
            continue;
        }
        drawImage(toWorld, image, source, patch.destination, patchStyle);
    }
}

void Renderer::beginTarget(Image& target, const AffineTransform& worldToPixel) {
    flushClear();
    saved_.push_back({target_, worldToPixel_, std::move(clips_)});
    clips_.clear();
    target_ = &target;
    worldToPixel_ = worldToPixel;
    targetSource_.clear();
}

void Renderer::endTarget() {
    if (saved_.empty()) {
        return;
    }
    SavedTarget previous = std::move(saved_.back());
    saved_.pop_back();
    target_ = previous.target;
    worldToPixel_ = previous.worldToPixel;
    clips_ = std::move(previous.clips);
}

} // namespace engine
