// Renderer: design units to target pixels, clips, and the node-level draw
// calls mapped onto the rasteriser.
#include "engine/render/Renderer.h"

#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Raster.h"

#include <cmath>

namespace engine {

namespace {

int roundEdge(float v) {
    return static_cast<int>(std::lround(v));
}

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
    AffineTransform sourceToPixel = sourceToLocal.concat(nodeToWorld).concat(worldToPixel_);
    if (style.snapToPixel && std::fabs(sourceToPixel.b) < 1e-4f &&
        std::fabs(sourceToPixel.c) < 1e-4f && std::fabs(std::fabs(sourceToPixel.a) - 1) < 1e-3f &&
        std::fabs(std::fabs(sourceToPixel.d) - 1) < 1e-3f) {
        sourceToPixel.a = sourceToPixel.a < 0 ? -1.f : 1.f;
        sourceToPixel.d = sourceToPixel.d < 0 ? -1.f : 1.f;
        sourceToPixel.tx = std::round(sourceToPixel.tx);
        sourceToPixel.ty = std::round(sourceToPixel.ty);
    }
    uint32_t tint = pixel::premultiply(Color4B(style.color, style.opacity));
    ++drawCount_;
    flushClear();
    raster::drawImage(target(), pixelClip(), image, sourceRect, sourceToPixel, tint, style.blend);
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
