#include "engine/scene/View.h"

namespace engine {

View::View(std::string title, Size frameSize)
    : title_(std::move(title)), frameSize_(frameSize), designSize_(frameSize) {}

void View::setDesignResolution(Size design, ResolutionPolicy policy) {
    designSize_ = design;
    policy_ = policy;
}

float View::scaleX() const {
    return designSize_.width > 0 ? frameSize_.width / designSize_.width : 1;
}

float View::scaleY() const {
    return designSize_.height > 0 ? frameSize_.height / designSize_.height : 1;
}

AffineTransform View::designToPixel() const {
    // Exact fit: each axis stretched on its own; y flips to the pixel rows.
    return {scaleX(), 0, 0, -scaleY(), 0, frameSize_.height};
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    return designToPixel().inverted().apply(pixel);
}

} // namespace engine
