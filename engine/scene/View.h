// The rendering view: frame size in pixels, title, and the design resolution,
// stretched to fill the frame exactly (separate x and y scales).
#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {

enum class ResolutionPolicy { ExactFit };

class View {
public:
    View(std::string title, Size frameSize);

    const std::string& title() const { return title_; }
    Size frameSize() const { return frameSize_; }
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    // Before any design resolution is set, one design unit is one pixel.
    void setDesignResolution(Size design, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    Size designSize() const { return designSize_; }
    ResolutionPolicy policy() const { return policy_; }
    // Pixels per design unit along each axis.
    float scaleX() const;
    float scaleY() const;
    // Design space (y up) to frame pixels (y down), and back for input.
    AffineTransform designToPixel() const;
    Vec2 pixelToDesign(Vec2 pixel) const;

private:
    std::string title_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

} // namespace engine
