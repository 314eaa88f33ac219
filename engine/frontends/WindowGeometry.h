// Pure arithmetic of the desktop window: its size for a frame, and where a point
// of the window falls in the frame. Kept apart from SDL so it is tested alone.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// Share of the usable screen a fitted window may take, leaving room for the
// title bar and panels.
inline constexpr float WINDOW_SCREEN_SHARE = 0.9f;

// The window size in screen points: frame x scale when scale > 0; otherwise the
// frame shrunk (never enlarged) to fit the usable screen, aspect kept. At least
// one point each way.
Size windowSizeFor(Size frame, float scale, Size usableScreen);

// A window point (origin top left, y down) to frame pixels (same orientation);
// the frame is stretched over the whole window.
Vec2 windowToFramePixel(Vec2 windowPoint, Size windowSize, Size frameSize);

} // namespace engine
