// Culling of a scroll view's content against the renderer's clip.
#include "engine/ui/ScrollContainer.h"

#include "engine/render/Renderer.h"

namespace engine {

namespace {

// A child's box together with its own children's: bubble names hang below the
// bubble and must still draw when only they reach into the view.
Rect reachOf(const Node& child) {
    Rect box = child.boundingBox();
    if (child.childCount() == 0) {
        return box;
    }
    AffineTransform toParent = child.nodeToParentTransform();
    for (const Ref<Node>& grandchild : child.children()) {
        box = box.unionWith(toParent.applyToRect(grandchild->boundingBox()));
    }
    return box;
}

} // namespace

void ScrollContainer::visit(Renderer& renderer, const DrawContext& parentContext) {
    lastVisited_ = 0;
    lastCulled_ = 0;
    if (!isVisible()) {
        return;
    }
    DrawContext context = contextFrom(parentContext);
    if (!renderer.hasClip()) {
        Node::visit(renderer, parentContext);
        lastVisited_ = childCount();
        return;
    }
    if (renderer.clip().isEmpty()) {
        lastCulled_ = childCount();
        return;
    }
    // The clip in this node's own space; children's boxes are already there.
    Rect window = context.nodeToWorld.inverted().applyToRect(renderer.clip());
    draw(renderer, context);
    for (const Ref<Node>& child : children()) {
        if (!child->isVisible()) {
            continue;
        }
        if (!reachOf(*child).intersects(window)) {
            ++lastCulled_;
            continue;
        }
        ++lastVisited_;
        child->visit(renderer, context);
    }
}

} // namespace engine
