// Node is the only ListenerOwner, so an owner is turned back into its node with
// a static_cast: no look-up per listener and dispatch.
#include "engine/scene/NodeListenerGraph.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

namespace {

// Answers the event dispatcher's questions about listener owners from the scene tree. Binding a
// listener sets a flag on the node, which visitSubtree uses to pass over nodes that never had one
// and Node uses to decide whether listeners need removing. The numbering follows the order of
// Node::visit, so the two have to change together.
const Node& nodeOf(const ListenerOwner& owner) {
    return static_cast<const Node&>(owner);
}

Node& nodeOf(ListenerOwner& owner) {
    return static_cast<Node&>(owner);
}

// Numbers children below z 0 first, then the node, then the rest: with children at -1 and 3, they
// get 0 and 2 and the node 1. Hidden nodes are numbered too.
void number(const Node& node, std::unordered_map<const ListenerOwner*, std::size_t>& order,
            std::size_t& next) {
    const auto& children = node.children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        number(*children[i], order, next);
    }
    order[&node] = next++;
    for (; i < children.size(); ++i) {
        number(*children[i], order, next);
    }
}

} // namespace

bool NodeListenerGraph::isRunning(const ListenerOwner& owner) const {
    return nodeOf(owner).isRunning();
}

void NodeListenerGraph::noteListenerBound(ListenerOwner& owner) {
    nodeOf(owner).usedListeners_ = true;
}

void NodeListenerGraph::numberInDrawOrder(
    std::unordered_map<const ListenerOwner*, std::size_t>& order) const {
    // Without a running scene the map is left as it was passed in.
    if (const Scene* scene = director_.runningScene()) {
        std::size_t next = 0;
        number(*scene, order, next);
    }
}

void NodeListenerGraph::visitSubtree(ListenerOwner& root,
                                     const std::function<bool(ListenerOwner&)>& visit) const {
    std::vector<Node*> pending{&nodeOf(root)};
    while (!pending.empty()) {
        Node* current = pending.back();
        pending.pop_back();
        // A false from visit ends the whole walk, not just this branch. The stack takes the last
        // child first, so the order is not draw order.
        if (current->usedListeners_ && !visit(*current)) {
            return;
        }
        for (const auto& child : current->children()) {
            pending.push_back(child.get());
        }
    }
}

bool NodeListenerGraph::isInputBlocked() const {
    return director_.isInputBlocked();
}

} // namespace engine
