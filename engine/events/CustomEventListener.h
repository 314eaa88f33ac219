// Listens for custom events of one name.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/CustomEvent.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>

namespace engine {

// The dispatcher collects custom listeners of every name, compares eventName() with the event's
// name and calls a copy of the handler. An empty handler is allowed and is skipped. Neither field
// has a setter, so a different name or handler takes a new listener.
class CustomEventListener : public EventListener {
public:
    using Handler = std::function<void(const CustomEvent&)>;

    CustomEventListener(std::string eventName, Handler handler)
        : EventListener(Type::Custom), eventName_(std::move(eventName)),
          handler_(std::move(handler)) {}
    static Ref<CustomEventListener> create(std::string eventName, Handler handler) {
        return makeRef<CustomEventListener>(std::move(eventName), std::move(handler));
    }

    const std::string& eventName() const { return eventName_; }
    const Handler& handler() const { return handler_; }

private:
    std::string eventName_;
    Handler handler_;
};

} // namespace engine
