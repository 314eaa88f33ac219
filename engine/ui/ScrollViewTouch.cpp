// The scroll view's touches: its own drags, and the presses of child widgets
// that it shares.
//
// Touch sharing, frame by frame. A child is a touch-enabled widget anywhere in
// the inner container; it is drawn above the view, so the dispatcher offers it
// the touch first and it claims and swallows. Each phase it receives is passed
// on to interceptChildTouch below, so the view drags with the same finger.
// "dy" is the finger's travel along y since the press began.
//
//  frame | finger            | child hears      | view content   | view's own callbacks
//  ------+-------------------+------------------+----------------+---------------------
//  1     | down on child     | Began            | caught (stops) | none
//  2     | move, |dy| <= 5   | Moved            | follows finger | none
//  3     | move, |dy| >  5   | Moved            | follows finger | none; press taken over
//  4     | more moves        | Moved            | follows finger | none
//  5a    | up, never past 5  | Ended + click    | settles        | none (no view click)
//  5b    | up, once past 5   | Cancelled        | bounce/inertia | none
//  5c    | up outside child  | Cancelled        | bounce/inertia | none
//  5d    | system cancel     | Cancelled        | bounce/inertia | none
//
//  frame | finger            | view hears       | view content   | view's callbacks
//  ------+-------------------+------------------+----------------+---------------------
//  1     | down on the view  | Began            | caught (stops) | touch Began
//        | (no child widget) |                  |                |
//  2..n  | moves, any length | Moved            | follows finger | touch Moved
//  n+1   | up inside view    | Ended            | bounce/inertia | touch Ended + click
//  n+1   | up outside view   | Cancelled        | bounce/inertia | touch Cancelled
//
// Once past the distance a press stays taken over even if the finger comes back.
// A child that does not swallow lets the walk reach the view as well; the view
// then refuses the touch, since the child's press already drives it.
#include "engine/ui/ScrollView.h"

#include "engine/scene/Director.h"

#include <cmath>

namespace engine {

void ScrollView::beginDrag(Vec2 location) {
    lastDragY_ = location.y;
    syncFromContainer();
    motion_.beginDrag(Director::instance().time());
    applyOffset();
    Director::instance().markDirty();
}

void ScrollView::dragTo(Vec2 location) {
    float dy = location.y - lastDragY_;
    lastDragY_ = location.y;
    motion_.dragBy(dy, Director::instance().time());
    applyOffset();
}

void ScrollView::endDrag(Vec2 location) {
    dragTo(location);
    motion_.endDrag(Director::instance().time());
    applyOffset();
    startTicking();
    Director::instance().markDirty();
}

void ScrollView::onEnter() {
    Widget::onEnter();
    // Bound to the view, so it is heard while the view is on stage; a cleanup on
    // removal drops it and the next entry registers it again.
    if (!wheel_ || !wheel_->isRegistered()) {
        wheel_ = ScrollWheelListener::create();
        wheel_->onScroll = [this](Vec2 location, float notches) {
            return wheelTurned(location, notches);
        };
        Director::instance().eventDispatcher().addListener(wheel_, this);
    }
}

bool ScrollView::wheelTurned(Vec2 location, float notches) {
    // Taken only over the view, and only when there is something to scroll, so a
    // view around this one may take it instead. No bounce: a wheel stops at the
    // edges, one step per notch.
    if (!isTouchEnabled() || !hitTest(location) || motion_.minOffset() >= motion_.maxOffset()) {
        return false;
    }
    if (ownPress_ || childPress_) {
        return true; // the finger holds the content
    }
    motion_.setOffset(motion_.offset() - notches * wheelStep_);
    applyOffset();
    return true;
}

bool ScrollView::scrollByStep(ScrollStep step) {
    if (ownPress_ || childPress_) {
        return false; // the finger holds the content
    }
    float before = motion_.offset();
    float page = contentSize().height * 0.9f;
    switch (step) {
    case ScrollStep::LineBack:
        motion_.setOffset(before - wheelStep_);
        break;
    case ScrollStep::LineForward:
        motion_.setOffset(before + wheelStep_);
        break;
    case ScrollStep::PageBack:
        motion_.setOffset(before - page);
        break;
    case ScrollStep::PageForward:
        motion_.setOffset(before + page);
        break;
    case ScrollStep::Start:
        motion_.jumpTo(ScrollMotion::Edge::Top);
        break;
    case ScrollStep::End:
        motion_.jumpTo(ScrollMotion::Edge::Bottom);
        break;
    }
    applyOffset();
    return motion_.offset() != before;
}

void ScrollView::scrollToShow(Rect worldBox) {
    if (ownPress_ || childPress_) {
        return;
    }
    Rect view = worldBoundingBox();
    // Content moves up as the offset grows: a box below the view needs a larger one.
    float shift = 0;
    if (worldBox.minY() < view.minY()) {
        shift = view.minY() - worldBox.minY();
    } else if (worldBox.maxY() > view.maxY()) {
        shift = view.maxY() - worldBox.maxY();
    }
    if (shift != 0) {
        motion_.setOffset(motion_.offset() + shift);
        applyOffset();
    }
}

void ScrollView::onExit() {
    // Children leave first and end any press they shared; the view's own press
    // simply stops, and the content settles once the view is back on stage.
    if (ownPress_) {
        ownPress_ = false;
        motion_.endDrag(Director::instance().time());
        startTicking();
    }
    Widget::onExit();
}

bool ScrollView::handleTouchBegan(const Touch& touch) {
    if (!isTouchEnabled() || childPress_ || !hitTest(touch.location)) {
        return false;
    }
    Ref<Widget> keep = retained(this);
    ownPress_ = true;
    setPressPositions(TouchPhase::Began, touch.location);
    beginDrag(touch.location);
    emitTouch(TouchPhase::Began);
    return true;
}

void ScrollView::handleTouchMoved(const Touch& touch) {
    if (!ownPress_) {
        return;
    }
    Ref<Widget> keep = retained(this);
    setPressPositions(TouchPhase::Moved, touch.location);
    dragTo(touch.location);
    emitTouch(TouchPhase::Moved);
}

void ScrollView::handleTouchEnded(const Touch& touch) {
    if (!ownPress_) {
        return;
    }
    Ref<Widget> keep = retained(this);
    ownPress_ = false;
    setPressPositions(TouchPhase::Ended, touch.location);
    endDrag(touch.location);
    if (!hitTest(touch.location)) {
        emitTouch(TouchPhase::Cancelled);
        return;
    }
    emitTouch(TouchPhase::Ended);
    emitClick();
}

void ScrollView::handleTouchCancelled(const Touch& touch) {
    if (!ownPress_) {
        return;
    }
    Ref<Widget> keep = retained(this);
    ownPress_ = false;
    setPressPositions(TouchPhase::Cancelled, touch.location);
    endDrag(touch.location);
    emitTouch(TouchPhase::Cancelled);
}

bool ScrollView::interceptChildTouch(TouchPhase phase, Widget*, const Touch& touch) {
    switch (phase) {
    case TouchPhase::Began:
        // A view whose touch is off does not scroll under a finger at all.
        if (!isTouchEnabled()) {
            return false;
        }
        childPress_ = true;
        childTakenOver_ = false;
        childPressStartY_ = touch.location.y;
        beginDrag(touch.location);
        return false;
    case TouchPhase::Moved:
        if (!childPress_) {
            return false;
        }
        dragTo(touch.location);
        if (std::fabs(touch.location.y - childPressStartY_) > CHILD_CANCEL_DISTANCE) {
            childTakenOver_ = true;
        }
        return childTakenOver_;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!childPress_) {
            return false;
        }
        childPress_ = false;
        if (std::fabs(touch.location.y - childPressStartY_) > CHILD_CANCEL_DISTANCE) {
            childTakenOver_ = true;
        }
        endDrag(touch.location);
        return childTakenOver_;
    }
    return false;
}

} // namespace engine
