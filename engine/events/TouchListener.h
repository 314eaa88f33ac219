// Single-touch listener. Began returns whether the listener claims the touch;
// moved, ended and cancelled reach only the claimers. A swallowing claimer
// stops the walk, so no later listener hears the touch.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

#include <functional>

namespace engine {

class TouchListener : public EventListener {
public:
    TouchListener() : EventListener(Type::Touch) {}
    static Ref<TouchListener> create() { return makeRef<TouchListener>(); }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    bool swallowTouches = false;
};

} // namespace engine
