// The desktop window's size for a frame and the mapping of window points to frame
// pixels, including HiDPI-free scaled windows.
#include "engine/frontends/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WindowGeometry, SizesTheWindowByScaleOrToFitTheScreen) {
    struct Case {
        Size frame;
        float scale;
        Size screen;
        Size window;
    } cases[] = {
        {{720, 1280}, 0.5f, {1920, 1080}, {360, 640}},   // given scale wins
        {{720, 1280}, 2.0f, {1920, 1080}, {1440, 2560}}, // even past the screen
        {{720, 1280}, 0, {1920, 1080}, {547, 972}},      // fits 90 % of the height
        {{720, 1280}, 0, {3840, 2160}, {720, 1280}},     // never enlarged
        {{1600, 1000}, 0, {1000, 2000}, {900, 563}},     // width limits
        {{720, 1280}, 0, {0, 0}, {720, 1280}},           // no screen known: as is
        {{0, 0}, 1, {1920, 1080}, {1, 1}},
    };
    for (const Case& c : cases) {
        Size window = windowSizeFor(c.frame, c.scale, c.screen);
        EXPECT_EQ(window, c.window) << c.frame.width << "x" << c.frame.height << " scale "
                                    << c.scale << " -> " << window.width << "x" << window.height;
    }
}

TEST(WindowGeometry, MapsWindowPointsOntoTheStretchedFrame) {
    EXPECT_EQ(windowToFramePixel({180, 320}, {360, 640}, {720, 1280}), Vec2(360, 640));
    EXPECT_EQ(windowToFramePixel({0, 640}, {360, 640}, {720, 1280}), Vec2(0, 1280));
    EXPECT_EQ(windowToFramePixel({10, 10}, {0, 0}, {720, 1280}), Vec2(10, 10));
}
