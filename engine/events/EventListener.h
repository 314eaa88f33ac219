// Base of the listeners the dispatcher holds: bound either to a node (heard in
// scene-graph order while the node is running) or to a fixed priority.
#pragma once

#include "engine/base/Object.h"
#include "engine/events/ListenerOwner.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class EventListener : public Object {
public:
    enum class Type { Touch, Custom, Keyboard, ScrollWheel };

    Type type() const { return type_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isRegistered() const { return registered_; }
    // The node a scene-graph listener is bound to; null for fixed priority.
    ListenerOwner* node() const { return node_; }
    int fixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    // Laid out so the small fields fill the gaps: 56 bytes with Object's 24.
    Type type_;
    ListenerOwner* node_ = nullptr;
    // The next listener bound to the same node, while registered.
    EventListener* nextOfNode_ = nullptr;
    std::size_t slot_ = 0; // index in the dispatcher's list while registered
    int fixedPriority_ = 0;
    bool enabled_ = true;
    bool registered_ = false;
};

} // namespace engine
