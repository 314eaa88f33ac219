// Culling of a scroll view's content against the renderer's clip.
#include "engine/ui/ScrollContainer.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The box of `size` under `t`; unrotated nodes, nearly all of a column, take the
// short way, since this runs for every child in every frame.
Rect boxUnder(const AffineTransform& t, Size size) {
    if (t.b == 0 && t.c == 0) {
        float x0 = t.tx, x1 = t.tx + t.a * size.width;
        float y0 = t.ty, y1 = t.ty + t.d * size.height;
        return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    }
    return t.applyToRect({0, 0, size.width, size.height});
}

// A child's box together with its own children's: bubble names hang below the
// bubble and must still draw when only they reach into the view.
Rect reachOf(const Node& child) {
    AffineTransform toParent = child.nodeToParentTransform();
    Rect box = boxUnder(toParent, child.contentSize());
    for (const Ref<Node>& grandchild : child.children()) {
        box = box.unionWith(boxUnder(grandchild->nodeToParentTransform().concat(toParent),
                                     grandchild->contentSize()));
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
