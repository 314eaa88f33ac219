// Scroll view geometry, motion ticking and drawing (clip, content, scroll bar).
// Its touch handling and the sharing of presses with child widgets are in
// ScrollViewTouch.cpp.
#include "engine/ui/ScrollView.h"

#include "engine/actions/MotionPreference.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

namespace {

// Ties three things together: the motion object that computes the offset, the container node that
// carries it as its y, and a repeating timer that advances it. Calls that change size or scroll
// position update the motion first, then applyOffset copies the result to the container, and
// startTicking runs the timer while movement remains. Drawing clips to the view and lays the bar
// over the content.
constexpr const char* MOTION_TIMER = "scroll-motion";
constexpr float SCROLL_BAR_WIDTH = 6;
constexpr float SCROLL_BAR_MIN_LENGTH = 20;

} // namespace

ScrollView::ScrollView() {
    setAnchorPoint({0, 0});
    container_ = ScrollContainer::create();
    container_->setAnchorPoint({0, 0});
    addChild(container_);
    setTouchEnabled(true);
}

Ref<ScrollView> ScrollView::create() {
    return makeRef<ScrollView>();
}

Ref<ScrollView> ScrollView::create(Size viewSize) {
    Ref<ScrollView> view = makeRef<ScrollView>();
    view->setContentSize(viewSize);
    return view;
}

void ScrollView::setContentSize(Size size) {
    Node::setContentSize(size);
    motion_.setViewHeight(size.height);
    // A new view size changes both the least container size and the scroll range, so the container
    // is fitted again.
    if (container_) {
        setInnerContainerSize(container_->contentSize());
    }
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = contentSize();
    Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    container_->setContentSize(fitted);
    // Takes over a y that was set directly on the container; applyOffset below would otherwise put
    // the old offset back. During a drag or motion the motion's own offset wins.
    syncFromContainer();
    motion_.setContentHeight(fitted.height);
    applyOffset();
    if (motion_.moving()) {
        startTicking();
    }
}

Size ScrollView::innerContainerSize() const {
    return container_->contentSize();
}

float ScrollView::verticalOffset() const {
    return container_->positionY();
}

void ScrollView::jumpToTop() {
    motion_.jumpTo(ScrollMotion::Edge::Top);
    applyOffset();
}

void ScrollView::jumpToBottom() {
    motion_.jumpTo(ScrollMotion::Edge::Bottom);
    applyOffset();
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    motion_.scrollTo(ScrollMotion::Edge::Top, float(motionSeconds(seconds)), attenuated);
    applyOffset();
    startTicking();
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    motion_.scrollTo(ScrollMotion::Edge::Bottom, float(motionSeconds(seconds)), attenuated);
    applyOffset();
    startTicking();
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    scrollBarEnabled_ = enabled;
    Director::instance().markDirty();
}

void ScrollView::setScrollBarPositionFromCorner(Vec2 fromCorner) {
    scrollBarFromCorner_ = fromCorner;
    Director::instance().markDirty();
}

void ScrollView::applyOffset() {
    float y = motion_.offset();
    if (container_->position() == Vec2(0, y)) {
        return;
    }
    container_->setPosition(0, y);
    Director::instance().markDirty();
}

void ScrollView::syncFromContainer() {
    float y = container_->positionY();
    if (y != motion_.offset() && !motion_.dragging() && !motion_.moving()) {
        motion_.setOffset(y);
    }
}

void ScrollView::startTicking() {
    // The flag keeps a single timer running; a scroll started during another is picked up by the
    // timer already there.
    if (ticking_ || !motion_.moving()) {
        return;
    }
    ticking_ = true;
    scheduleRepeating(MOTION_TIMER, 0, [this](double elapsed) { tick(elapsed); });
}

void ScrollView::tick(double elapsed) {
    motion_.step(static_cast<float>(elapsed));
    applyOffset();
    // Also ends the timer after a jump or stop made between ticks, since those leave the motion
    // idle without touching the timer.
    if (!motion_.moving()) {
        ticking_ = false;
        unschedule(MOTION_TIMER);
        // The bar shows only while the content moves.
        Director::instance().markDirty();
    }
}

Rect ScrollView::scrollBarRect() const {
    Size view = contentSize();
    float content = motion_.contentHeight();
    float range = motion_.minOffset();
    if (content <= view.height || range >= 0) {
        return {};
    }
    float track = view.height - 2 * scrollBarFromCorner_.y;
    if (track <= 0) {
        return {};
    }
    float length = std::max(SCROLL_BAR_MIN_LENGTH, track * view.height / content);
    // On a track shorter than the minimum length the bar fills the track, so the travel left for
    // it is never negative.
    length = std::min(length, track);
    // 0 with the top shown, 1 with the bottom shown; overshoot keeps the bar at its end.
    float progress = std::clamp((motion_.offset() - range) / -range, 0.0f, 1.0f);
    // Y grows upwards, so the top of the content puts the bar highest. With view 400, content 1000
    // and a corner inset of 10, the track is 380 and the bar 152; offset -600 gives bottom 238,
    // offset 0 gives 10.
    float bottom = scrollBarFromCorner_.y + (track - length) * (1 - progress);
    float centreX = view.width - scrollBarFromCorner_.x;
    return {centreX - SCROLL_BAR_WIDTH / 2, bottom, SCROLL_BAR_WIDTH, length};
}

void ScrollView::visit(Renderer& renderer, const DrawContext& parentContext) {
    if (!isVisible()) {
        return;
    }
    // The container culls its children against this clip, so it must be set before the visit. The
    // hidden case returns earlier, which keeps push and pop paired.
    renderer.pushClip(worldBoundingBox());
    Node::visit(renderer, parentContext);
    if (scrollBarEnabled_ && isScrolling()) {
        Rect bar = scrollBarRect();
        if (!bar.isEmpty()) {
            DrawContext context = contextFrom(parentContext);
            // The bar fades with the view: opacity 255 gives alpha 150, 128 gives 75.
            auto alpha = static_cast<uint8_t>(150 * context.opacity / 255);
            renderer.fillRect(context.nodeToWorld, bar, Color4B(60, 60, 60, alpha));
        }
    }
    renderer.popClip();
}

} // namespace engine
