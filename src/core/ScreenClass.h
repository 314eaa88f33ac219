// What start-up derives from the frame size: asset folder and content scale,
// screen type, layout scale and design size (always 800 wide).
#pragma once

#include "engine/base/Geometry.h"

#include <string>

struct ScreenClass {
    bool hd = false;
    std::string resolutionFolder; // "w1600" or "w800"
    float contentScaleFactor = 1.0f;
    int screenType = 1;
    float layoutScale = 0.751f;
    engine::Size designSize;
};

inline constexpr float DESIGN_WIDTH = 800.0f;

// Screen type 5 is the tall screen (more than twice as high as wide): its top
// bar is taller, so the scenes move their top buttons down and grow their bars.
inline constexpr int TALL_SCREEN_TYPE = 5;
constexpr bool isTallScreen(int screenType) {
    return screenType == TALL_SCREEN_TYPE;
}
// The y of the buttons of a scene's top bar (close, menu, search, lobby) on a
// visible height H.
constexpr float topBarButtonY(int screenType, float H) {
    return isTallScreen(screenType) ? H - 118 : H - 42;
}

// Frame size in pixels. The ratio is a float: 2.0 and 1.5 are compared in single
// precision, 1.76 and 1.635 in double, as the shipped layouts were tuned to.
ScreenClass classifyScreen(float frameWidth, float frameHeight);
