// Base of everything a node can run over time. An action of duration d started
// at t completes in the first frame at or after t + d; its last step sets the
// exact end value, and the time it ran past its end is handed on, so chains of
// timed steps do not drift with the frame length.
#pragma once

#include "engine/actions/ActionTarget.h"
#include "engine/base/Ref.h"

#include <cstdint>

namespace engine {

class Action : public Object {
public:
    explicit Action(double duration = 0) : duration_(duration > 0 ? duration : 0) {}

    // Binds the action to its target and resets its progress; a sequence and a
    // repeat call this again on their children each time round.
    virtual void start(ActionTarget* target);
    // Advances by dt seconds. Once done, returns the seconds left over past the
    // end (>= 0); while running, returns a negative value.
    virtual double step(double dt);
    virtual void stop() { target_ = nullptr; }

    bool isDone() const { return done_; }
    double duration() const { return duration_; }
    ActionTarget* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // Progress from 0 to 1; called with exactly 1 on the final step.
    virtual void update(float progress) { (void)progress; }
    // Called from start(), before any update, to capture start values.
    virtual void onStart() {}
    void markDone() { done_ = true; }
    double elapsed() const { return elapsed_; }

    ActionTarget* target_ = nullptr;

private:
    friend class ActionRunner;
    double duration_;
    double elapsed_ = 0;
    uint64_t startFrame_ = 0;
    int tag_ = -1;
    bool done_ = false;
};

} // namespace engine
