// What a node draws with: its transform to the world and the opacity and colour
// it shows after cascading from its ancestors.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

struct DrawContext {
    AffineTransform nodeToWorld;
    uint8_t opacity = 255;
    Color3B color;
};

} // namespace engine
