// Draws the scene into the RGBA frame buffer on the CPU. Nodes call it from
// their draw hook with the transform from their own space to the world (design
// units); the renderer maps the world to frame pixels and keeps the clip stack.
//
// This is the contract between the node tree and the renderer; the drawing
// primitives themselves grow with the render module.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <vector>

namespace engine {

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;

    // World (design units, y up) to frame pixels (y down) for the frame being drawn.
    void setWorldToPixel(const AffineTransform& transform) { worldToPixel_ = transform; }
    const AffineTransform& worldToPixel() const { return worldToPixel_; }

    // Clipping rectangles are given in world coordinates and nest: each new clip is
    // cut down to the one around it. An empty clip stack means the whole frame.
    void pushClip(const Rect& worldRect);
    void popClip();
    bool hasClip() const { return !clips_.empty(); }
    Rect clip() const { return clips_.empty() ? Rect() : clips_.back(); }
    // False when the world rectangle lies wholly outside the current clip, so the
    // node owning it can skip drawing.
    bool isVisible(const Rect& worldRect) const;

    // Solid and vertical-gradient fills of a rectangle in the node's own space.
    // Colours are straight (not premultiplied) alpha; the alpha is the shown opacity.
    void fillRect(const AffineTransform& nodeToWorld, const Rect& localRect, Color4B color);
    void fillVerticalGradient(const AffineTransform& nodeToWorld, const Rect& localRect,
                              Color4B bottom, Color4B top);

private:
    AffineTransform worldToPixel_;
    std::vector<Rect> clips_;
};

} // namespace engine
