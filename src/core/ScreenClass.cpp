// The screen-type table of start-up.
#include "src/core/ScreenClass.h"

ScreenClass classifyScreen(float frameWidth, float frameHeight) {
    ScreenClass screen;
    // Strictly greater: a frame exactly 800 wide still gets "w800" at scale 1.
    screen.hd = frameWidth > 800;
    screen.resolutionFolder = screen.hd ? "w1600" : "w800";
    screen.contentScaleFactor = screen.hd ? 2.0f : 1.0f;

    // A width of zero or less gives ratio 0 instead of a division by zero, and ends in the last
    // branch.
    float ratio = frameWidth > 0 ? frameHeight / frameWidth : 0.0f;
    // A 720 by 1280 frame has ratio 1.778, so it becomes 800 by about 1422, type 4.
    screen.designSize = {DESIGN_WIDTH, ratio * DESIGN_WIDTH};
    if (ratio >= 2.0f) {
        screen.screenType = 5;
        screen.layoutScale = 1.0f;
    } else if (ratio >= 1.76) {
        screen.screenType = 4;
        screen.layoutScale = 1.0f;
    } else if (ratio >= 1.635) {
        screen.screenType = 3;
        screen.layoutScale = 1.0f;
    } else if (ratio >= 1.5f) {
        screen.screenType = 2;
        screen.layoutScale = 0.9f;
    } else {
        screen.screenType = 1;
        screen.layoutScale = 0.751f;
        // Replaces the proportional height, so every ratio below 1.5 shares one design size.
        screen.designSize = {DESIGN_WIDTH, 1064.0f};
    }
    return screen;
}
