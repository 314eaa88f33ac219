// Tells the frame loop that what is on screen changed, so the next frame draws.
#pragma once

#include "engine/scene/Director.h"

namespace engine {

inline void requestRedraw() {
    if (Director* director = Director::existing()) {
        director->markDirty();
    }
}

// Texture pixels per design unit: 2 with the "w1600" assets, 1 with "w800".
inline float contentScale() {
    Director* director = Director::existing();
    float factor = director ? director->contentScaleFactor() : 1.f;
    return factor > 0 ? factor : 1.f;
}

} // namespace engine
