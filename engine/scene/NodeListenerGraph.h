// The scene's answer to what the event dispatcher asks of the owners of its
// scene-graph listeners: every owner is a Node, on stage while it runs, drawn in
// the order of the running scene's tree; input is blocked while the director
// changes scenes.
#pragma once

#include "engine/events/ListenerGraph.h"

namespace engine {

class Director;

class NodeListenerGraph final : public ListenerGraph {
public:
    explicit NodeListenerGraph(const Director& director) : director_(director) {}

    bool isRunning(const ListenerOwner& owner) const override;
    void noteListenerBound(ListenerOwner& owner) override;
    void
    numberInDrawOrder(std::unordered_map<const ListenerOwner*, std::size_t>& order) const override;
    void visitSubtree(ListenerOwner& root,
                      const std::function<bool(ListenerOwner&)>& visit) const override;
    bool isInputBlocked() const override;

private:
    const Director& director_;
};

} // namespace engine
