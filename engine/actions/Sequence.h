// Runs actions one after another; the time one step overshoots its end is
// given to the next, so a chain lands on time whatever the frame length.
#pragma once

#include "engine/actions/Action.h"

#include <vector>

namespace engine {

class Sequence : public Action {
public:
    explicit Sequence(std::vector<Ref<Action>> actions);

    void start(ActionTarget* target) override;
    double step(double dt) override;
    void stop() override;

private:
    static double total(const std::vector<Ref<Action>>& actions);

    std::vector<Ref<Action>> actions_;
    std::size_t current_ = 0;
};

} // namespace engine
