#include "engine/actions/RepeatForever.h"

namespace engine {

void RepeatForever::start(ActionTarget* target) {
    Action::start(target);
    if (inner_) {
        inner_->start(target);
    }
}

double RepeatForever::step(double dt) {
    if (!inner_) {
        return -1;
    }
    Ref<Action> keep(this);
    double over = inner_->step(dt);
    // Restart at most once a frame, so a zero-length body cannot spin.
    if (over >= 0 && target_) {
        inner_->start(target_);
        if (inner_->duration() > 0 && over > 0) {
            inner_->step(over);
        }
    }
    return -1;
}

void RepeatForever::stop() {
    if (inner_) {
        inner_->stop();
    }
    Action::stop();
}

} // namespace engine
