/*
 * Computes the window size for a frame and scales window points to frame pixels, with fallbacks
 * that keep empty sizes out of the divisions.
 */
#include "engine/frontends/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

Size windowSizeFor(Size frame, float scale, Size usableScreen) {
    if (frame.width <= 0 || frame.height <= 0) {
        return {1, 1};
    }
    if (scale <= 0) {
        scale = 1;
        if (usableScreen.width > 0 && usableScreen.height > 0) {
            // A 1000 x 2000 frame on a usable screen of 1920 x 1000 gives min(1, 1.728, 0.45) =
            // 0.45, a window of 450 x 900.
            scale = std::min({1.0f, usableScreen.width * WINDOW_SCREEN_SHARE / frame.width,
                              usableScreen.height * WINDOW_SCREEN_SHARE / frame.height});
        }
    }
    return {std::max(1.0f, std::round(frame.width * scale)),
            std::max(1.0f, std::round(frame.height * scale))};
}

Vec2 windowToFramePixel(Vec2 windowPoint, Size windowSize, Size frameSize) {
    if (windowSize.width <= 0 || windowSize.height <= 0) {
        return windowPoint;
    }
    return {windowPoint.x * frameSize.width / windowSize.width,
            windowPoint.y * frameSize.height / windowSize.height};
}

} // namespace engine
