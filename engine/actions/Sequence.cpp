/*
 * Runs child actions in order as one action, passing each child's leftover time to the next. The
 * constructor sums the durations while nulls are still in the list, then drops them. After start,
 * step drives the child at current_ and returns -1 while work remains, or the unused seconds once
 * all are done.
 */
#include "engine/actions/Sequence.h"

namespace engine {

Sequence::Sequence(std::vector<Ref<Action>> actions) : Action(total(actions)) {
    std::erase(actions, nullptr);
    actions_ = std::move(actions);
}

double Sequence::total(const std::vector<Ref<Action>>& actions) {
    double sum = 0;
    for (const auto& action : actions) {
        if (action) {
            sum += action->duration();
        }
    }
    return sum;
}

void Sequence::start(ActionTarget* target) {
    Action::start(target);
    current_ = 0;
    if (!actions_.empty()) {
        actions_[0]->start(target);
    }
}

double Sequence::step(double dt) {
    if (isDone()) {
        return dt;
    }
    // Hold this while stepping: a child may stop the whole sequence.
    Ref<Action> keep(this);
    double left = dt;
    // With children of 0.3 and 0.5 seconds, a step of 0.4 finishes the first with 0.1 over, starts
    // the second and steps it by 0.1. An empty list returns the whole dt.
    while (current_ < actions_.size()) {
        Ref<Action> child = actions_[current_];
        double over = child->step(left);
        // Must come before current_ moves on, or the next child would be started on a null target.
        if (!target_) {
            return -1; // stopped from inside the step
        }
        if (over < 0) {
            return -1;
        }
        left = over;
        if (++current_ < actions_.size()) {
            actions_[current_]->start(target_);
        }
    }
    markDone();
    return left;
}

void Sequence::stop() {
    // After the last child finishes, current_ equals the size and no child is left to stop.
    if (current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    Action::stop();
}

} // namespace engine
