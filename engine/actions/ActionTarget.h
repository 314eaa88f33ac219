// What actions and timers run on, as this folder sees it: an object that is on
// stage or off it, with the few properties the actions animate. The scene's
// Node implements it, so the actions, the action runner and the scheduler know
// no node type and the scene may build on them.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <cstdint>

namespace engine {

class ActionTarget : public Object {
public:
    // Actions and timers of a target count only while it runs (is on stage).
    virtual bool isRunning() const = 0;

    virtual Vec2 position() const = 0;
    virtual void setPosition(Vec2 position) = 0;
    virtual float scaleX() const = 0;
    virtual float scaleY() const = 0;
    virtual void setScale(float scaleX, float scaleY) = 0;
    // Degrees, clockwise positive.
    virtual float rotation() const = 0;
    virtual void setRotation(float degrees) = 0;
    virtual uint8_t opacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setVisible(bool visible) = 0;
    // Takes the target out of what it belongs to; with cleanup its actions,
    // timers and listeners are dropped too.
    virtual void removeFromParent(bool cleanup) = 0;

protected:
    ActionTarget() = default;
};

} // namespace engine
