// Single-touch listener whose handlers are functions; any of them may be left
// empty. A handler may replace or drop the listener's handlers, itself included:
// each is called through a copy.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchReceiver.h"

#include <functional>

namespace engine {

class TouchListener : public TouchReceiver {
public:
    static Ref<TouchListener> create() { return makeRef<TouchListener>(); }

    bool touchBegan(const Touch& touch) override {
        auto handler = onTouchBegan;
        return handler && handler(touch);
    }
    void touchMoved(const Touch& touch) override { call(onTouchMoved, touch); }
    void touchEnded(const Touch& touch) override { call(onTouchEnded, touch); }
    void touchCancelled(const Touch& touch) override { call(onTouchCancelled, touch); }
    bool hearsBegan() const override { return static_cast<bool>(onTouchBegan); }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;

private:
    static void call(const std::function<void(const Touch&)>& phase, const Touch& touch) {
        if (auto handler = phase) {
            handler(touch);
        }
    }
};

} // namespace engine
