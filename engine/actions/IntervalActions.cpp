/*
 * onStart() captures start values or resets the amount applied, so a restarted action begins
 * afresh from the target's current state. The absolute actions interpolate from that start and
 * write the exact end value at progress 1. The relative ones add only the change since their
 * previous step.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

namespace engine {

void MoveBy::onStart() {
    start_ = target_->position();
    lastSet_ = start_;
    applied_ = {};
    undisturbed_ = true;
}

void MoveBy::update(float progress) {
    Vec2 current = target_->position();
    if (current != lastSet_) {
        undisturbed_ = false;
    }
    Vec2 next;
    if (progress >= 1 && undisturbed_) {
        // Nobody else moved the node: land on the exact end value.
        next = start_ + delta_;
    } else {
        // With a delta of 100, going from progress 0.25 to 0.5 adds 50 - 25 = 25 to the current
        // position.
        next = current + (delta_ * progress - applied_);
    }
    applied_ = delta_ * progress;
    target_->setPosition(next);
    // Read back, so a position the target adjusted itself does not count as outside movement.
    lastSet_ = target_->position();
}

void MoveTo::onStart() {
    start_ = target_->position();
}

void MoveTo::update(float progress) {
    target_->setPosition(progress >= 1 ? end_ : start_ + (end_ - start_) * progress);
}

void ScaleTo::onStart() {
    startX_ = target_->scaleX();
    startY_ = target_->scaleY();
}

void ScaleTo::update(float progress) {
    if (progress >= 1) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * progress,
                      startY_ + (endY_ - startY_) * progress);
}

void FadeTo::onStart() {
    start_ = target_->opacity();
}

void FadeTo::update(float progress) {
    // From 255 to 0 at progress 0.5 this is 127.5, which rounds to 128.
    float value = start_ + (float(end_) - float(start_)) * progress;
    target_->setOpacity(progress >= 1 ? end_ : static_cast<uint8_t>(std::lround(value)));
}

void RotateBy::onStart() {
    applied_ = 0;
}

void RotateBy::update(float progress) {
    float wanted = degrees_ * progress;
    target_->setRotation(target_->rotation() + (wanted - applied_));
    applied_ = wanted;
}

} // namespace engine
