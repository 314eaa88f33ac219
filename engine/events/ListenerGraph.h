// What the dispatcher asks of the tree its scene-graph listeners are bound to:
// whether an owner is on stage, the draw order of what is on stage, an owner's
// subtree, and whether input is blocked (a scene change under way). The scene
// answers it (the director hands its answer to the dispatcher it owns).
#pragma once

#include "engine/events/ListenerOwner.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace engine {

class ListenerGraph {
public:
    ListenerGraph() = default;
    ListenerGraph(const ListenerGraph&) = delete;
    ListenerGraph& operator=(const ListenerGraph&) = delete;

    // A bound listener hears only while its owner runs.
    virtual bool isRunning(const ListenerOwner& owner) const = 0;
    // A listener was bound to the owner (which can then skip looking for its
    // listeners on teardown while it never had any).
    virtual void noteListenerBound(ListenerOwner& owner) = 0;
    // Numbers the owners on stage in the order they are drawn, topmost highest.
    virtual void
    numberInDrawOrder(std::unordered_map<const ListenerOwner*, std::size_t>& order) const = 0;
    // Calls `visit` on the owner and on every owner under it that ever had a
    // listener, until `visit` returns false.
    virtual void visitSubtree(ListenerOwner& root,
                              const std::function<bool(ListenerOwner&)>& visit) const = 0;
    virtual bool isInputBlocked() const = 0;

protected:
    ~ListenerGraph() = default;
};

} // namespace engine
