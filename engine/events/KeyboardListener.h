// Key presses and releases; the app acts on releases of KeyCode::Back.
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
};

} // namespace engine
