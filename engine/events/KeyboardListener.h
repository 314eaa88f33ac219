// Key presses and releases; the app acts on releases. A listener that takes a
// released key for itself (claimsKey) ends the walk there.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

#include <functional>

namespace engine {

class KeyboardListener : public EventListener {
public:
    KeyboardListener() : EventListener(Type::Keyboard) {}
    static Ref<KeyboardListener> create() { return makeRef<KeyboardListener>(); }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    // Asked on a release after onKeyReleased: true when this listener used the key.
    std::function<bool(KeyCode)> claimsKey;
};

} // namespace engine
