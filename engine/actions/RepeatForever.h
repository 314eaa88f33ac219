// Restarts its inner action each time it completes, carrying the overshoot.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class RepeatForever : public Action {
public:
    explicit RepeatForever(Ref<Action> inner) : inner_(std::move(inner)) {}

    void start(ActionTarget* target) override;
    double step(double dt) override;
    void stop() override;

private:
    Ref<Action> inner_;
};

} // namespace engine
