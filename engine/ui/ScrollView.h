// Vertical scroll view: a clipping view holding an inner container that is never
// smaller than the view. The container's y runs from view height minus content
// height (top shown) to 0 (bottom shown). Drags, bounce, inertia and timed
// scrolls come from ScrollMotion; child widgets share their presses with it.
#pragma once

#include "engine/events/ScrollWheelListener.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/ScrollMotion.h"
#include "engine/ui/Widget.h"

#include <functional>

namespace engine {

class ScrollView : public Widget {
public:
    // Past this many design units along the scroll axis a drag that began on a
    // child widget takes that child's press over: its end arrives as cancelled.
    static constexpr float CHILD_CANCEL_DISTANCE = 5;
    static constexpr float DEFAULT_SCROLL_BAR_MARGIN = 20;

    ScrollView();
    static Ref<ScrollView> create();
    static Ref<ScrollView> create(Size viewSize);
    std::string className() const override { return "ScrollView"; }

    // The view's own size; the inner container grows to stay at least as large.
    void setContentSize(Size size) override;

    // The content: add children here, not to the view itself.
    ScrollContainer* innerContainer() const { return container_.get(); }
    // Never smaller than the view. Keeps the container's y, then clamps it.
    void setInnerContainerSize(Size size);
    Size innerContainerSize() const;
    // The inner container's y; the app's "absolute vertical offset" is its |y|.
    float verticalOffset() const;
    float minVerticalOffset() const { return motion_.minOffset(); }

    void jumpToTop();
    void jumpToBottom();
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    bool isScrolling() const { return motion_.moving() || motion_.dragging(); }

    void setBounceEnabled(bool enabled) { motion_.setBounceEnabled(enabled); }
    bool isBounceEnabled() const { return motion_.bounceEnabled(); }
    void setInertiaScrollEnabled(bool enabled) { motion_.setInertiaEnabled(enabled); }
    bool isInertiaScrollEnabled() const { return motion_.inertiaEnabled(); }

    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    // x: distance of the bar's centre line from the right edge; y: distance of its
    // ends from the top and bottom edges.
    void setScrollBarPositionFromCorner(Vec2 fromCorner);
    Vec2 scrollBarPositionFromCorner() const { return scrollBarFromCorner_; }
    // The bar in the view's own coordinates; empty while the content fits.
    Rect scrollBarRect() const;

    // Design units the content moves per notch of a mouse wheel over the view.
    void setWheelStep(float step) { wheelStep_ = step; }
    float wheelStep() const { return wheelStep_; }
    static constexpr float DEFAULT_WHEEL_STEP = 40;

    void onEnter() override;
    void onExit() override;

    bool clipsChildren() const override { return true; }
    // The keys and a screen reader: a line is the wheel step, a page most of
    // the view; no bounce, the content stops at its ends.
    bool isScrollable() const override { return true; }
    bool scrollByStep(ScrollStep step) override;
    void scrollToShow(Rect worldBox) override;
    void visit(Renderer& renderer, const DrawContext& parentContext) override;

protected:
    bool handleTouchBegan(const Touch& touch) override;
    void handleTouchMoved(const Touch& touch) override;
    void handleTouchEnded(const Touch& touch) override;
    void handleTouchCancelled(const Touch& touch) override;
    bool sharesChildTouches() const override { return true; }
    bool interceptChildTouch(TouchPhase phase, Widget* sender, const Touch& touch) override;

private:
    void applyOffset();
    // Takes over a y that someone set on the container directly.
    void syncFromContainer();
    void startTicking();
    void tick(double elapsed);
    void beginDrag(Vec2 location);
    void dragTo(Vec2 location);
    void endDrag(Vec2 location);
    bool wheelTurned(Vec2 location, float notches);

    Ref<ScrollContainer> container_;
    ScrollMotion motion_;
    Vec2 scrollBarFromCorner_{DEFAULT_SCROLL_BAR_MARGIN, DEFAULT_SCROLL_BAR_MARGIN};
    bool scrollBarEnabled_ = true;
    bool ticking_ = false;
    float lastDragY_ = 0;
    float wheelStep_ = DEFAULT_WHEEL_STEP;
    Ref<ScrollWheelListener> wheel_;

    // The press in progress: the view's own, or one shared by a child widget.
    bool ownPress_ = false;
    bool childPress_ = false;
    bool childTakenOver_ = false;
    float childPressStartY_ = 0;
};

} // namespace engine
