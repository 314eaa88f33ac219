// Turns of a mouse wheel (or a touchpad's two-finger scroll) over a point: the
// first listener in order whose handler returns true takes the turn.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

#include <functional>

namespace engine {

class ScrollWheelListener : public EventListener {
public:
    ScrollWheelListener() : EventListener(Type::ScrollWheel) {}
    static Ref<ScrollWheelListener> create() { return makeRef<ScrollWheelListener>(); }

    // Notches turned at a world location; positive turns away from the reader,
    // which shows what is above. True when taken.
    std::function<bool(Vec2 worldLocation, float notches)> onScroll;
};

} // namespace engine
