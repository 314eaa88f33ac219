// What the dispatcher hears single touches through: began says whether the
// receiver claims the touch; moved, ended and cancelled reach only claimers. A
// swallowing claimer stops the walk, so no later receiver hears the touch.
// TouchListener takes its handlers as functions; a widget answers through its
// own methods instead, without carrying four empty function slots.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine {

class TouchReceiver : public EventListener {
public:
    virtual bool touchBegan(const Touch& touch) = 0;
    virtual void touchMoved(const Touch& touch) = 0;
    virtual void touchEnded(const Touch& touch) = 0;
    virtual void touchCancelled(const Touch& touch) = 0;
    // False for one that could never claim a touch: the dispatcher skips it.
    virtual bool hearsBegan() const { return true; }

    bool swallowTouches = false;

protected:
    TouchReceiver() : EventListener(Type::Touch) {}
};

} // namespace engine
