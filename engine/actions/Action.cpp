/*
 * Turns frame time into progress for update() and tells the caller how much of the frame was left
 * over.
 */
#include "engine/actions/Action.h"

#include "engine/actions/Clock.h"

namespace engine {

void Action::start(ActionTarget* target) {
    target_ = target;
    elapsed_ = 0;
    done_ = false;
    onStart();
}

double Action::step(double dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_ - Clock::EPSILON) {
        update(1);
        done_ = true;
        // Duration 0.5 with elapsed 0.6 hands back about 0.1.
        return elapsed_ > duration_ ? elapsed_ - duration_ : 0;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1;
}

} // namespace engine
