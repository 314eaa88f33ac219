// Culling of the chat column's views against the renderer's clip. Views are
// stacked newest lowest, so the visible ones are one run of the child list;
// the column routes its bubbles' touches.
#include "src/reader/ChatColumn.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

engine::Rect boxUnder(const engine::AffineTransform& t, engine::Size size) {
    if (t.b == 0 && t.c == 0) {
        float x0 = t.tx, x1 = t.tx + t.a * size.width;
        float y0 = t.ty, y1 = t.ty + t.d * size.height;
        return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    }
    return t.applyToRect({0, 0, size.width, size.height});
}

// A view's box together with its children's: the speaker's name hangs below
// the bubble and must draw when only it reaches into the view.
engine::Rect reachOf(const engine::Node& child) {
    engine::AffineTransform toParent = child.nodeToParentTransform();
    engine::Rect box = boxUnder(toParent, child.contentSize());
    for (const engine::Ref<engine::Node>& grandchild : child.children()) {
        box = box.unionWith(boxUnder(grandchild->nodeToParentTransform().concat(toParent),
                                     grandchild->contentSize()));
    }
    return box;
}

} // namespace

engine::Ref<ChatColumn> ChatColumn::create(engine::Widget::TouchCallback bubbleTouches) {
    auto column = engine::makeRef<ChatColumn>();
    engine::Widget::routeChildTouches(*column, std::move(bubbleTouches));
    return column;
}

void ChatColumn::visit(engine::Renderer& renderer, const engine::DrawContext& parentContext) {
    lastVisited_ = 0;
    if (!isVisible()) {
        return;
    }
    if (!renderer.hasClip()) {
        Node::visit(renderer, parentContext);
        lastVisited_ = childCount();
        return;
    }
    engine::DrawContext context = contextFrom(parentContext);
    engine::Rect window = context.nodeToWorld.inverted().applyToRect(renderer.clip());
    const auto& views = children();
    // Views are appended at the bottom, so their y falls with the index; skip the
    // run above the window by bisection, then draw until one ends below it. The
    // margin covers names hanging below a bubble and views still sliding.
    constexpr float MARGIN = 200;
    float top = window.origin.y + window.size.height + MARGIN;
    std::size_t first =
        static_cast<std::size_t>(std::partition_point(views.begin(), views.end(),
                                                      [top](const engine::Ref<engine::Node>& view) {
                                                          return view->positionY() > top;
                                                      }) -
                                 views.begin());
    float bottom = window.origin.y - MARGIN;
    for (std::size_t i = first; i < views.size(); ++i) {
        engine::Node& view = *views[i];
        engine::Rect reach = reachOf(view);
        if (reach.origin.y + reach.size.height < bottom) {
            break;
        }
        if (!view.isVisible() || !reach.intersects(window)) {
            continue;
        }
        ++lastVisited_;
        view.visit(renderer, context);
    }
}
