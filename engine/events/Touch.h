// One finger on the screen, in world (design) coordinates.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

struct Touch {
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 delta() const { return location - previousLocation; }
};

} // namespace engine
