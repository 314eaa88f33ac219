// Culling of a scroll view's content against the renderer's clip, by a plain
// walk while the children change and by a sorted index while they hold still.
#include "engine/ui/ScrollContainer.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The box of `size` under `t`; unrotated nodes, nearly all of a column, take the
// short way, since this runs for every child whenever the index is rebuilt.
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

bool isFinite(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.maxX()) &&
           std::isfinite(r.maxY());
}

} // namespace

void ScrollContainer::visit(Renderer& renderer, const DrawContext& parentContext) {
    lastVisited_ = 0;
    lastCulled_ = 0;
    lastUsedIndex_ = false;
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
    const uint32_t revision = childrenRevision();
    if (!indexValid_ || indexRevision_ != revision) {
        indexValid_ = false;
        if (seenValid_ && seenRevision_ == revision) {
            rebuildIndex();
        }
    }
    seenRevision_ = revision;
    seenValid_ = true;
    if (indexValid_) {
        visitIndexed(renderer, context, window);
    } else {
        visitAll(renderer, context, window);
    }
}

void ScrollContainer::visitAll(Renderer& renderer, const DrawContext& context, const Rect& window) {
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

void ScrollContainer::rebuildIndex() {
    sorted_.clear();
    unordered_.clear();
    const auto& kids = children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (!kids[i]->isVisible()) {
            continue;
        }
        Reach reach{reachOf(*kids[i]), static_cast<uint32_t>(i)};
        (isFinite(reach.box) ? sorted_ : unordered_).push_back(reach);
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Reach& a, const Reach& b) { return a.box.minY() < b.box.minY(); });
    highestTop_.resize(sorted_.size());
    float top = -INFINITY;
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        top = std::max(top, sorted_[i].box.maxY());
        highestTop_[i] = top;
    }
    indexValid_ = true;
    indexRevision_ = childrenRevision();
}

void ScrollContainer::visitIndexed(Renderer& renderer, const DrawContext& context,
                                   const Rect& window) {
    // Boxes touching the window count as inside, as Rect::intersects has it.
    auto first = std::lower_bound(highestTop_.begin(), highestTop_.end(), window.minY());
    auto end = std::upper_bound(sorted_.begin(), sorted_.end(), window.maxY(),
                                [](float y, const Reach& r) { return y < r.box.minY(); });
    hits_.clear();
    for (auto it = sorted_.begin() + (first - highestTop_.begin()); it < end; ++it) {
        if (it->box.intersects(window)) {
            hits_.push_back(it->order);
        }
    }
    for (const Reach& reach : unordered_) {
        if (reach.box.intersects(window)) {
            hits_.push_back(reach.order);
        }
    }
    // Children draw in their own order, whatever order their boxes are in.
    std::sort(hits_.begin(), hits_.end());
    lastUsedIndex_ = true;
    lastVisited_ = hits_.size();
    lastCulled_ = sorted_.size() + unordered_.size() - hits_.size();
    // A handle per child: a visit must not be able to free what it walks.
    const auto& kids = children();
    for (uint32_t order : hits_) {
        if (order >= kids.size()) {
            break;
        }
        Ref<Node> child = kids[order];
        child->visit(renderer, context);
    }
}

} // namespace engine
