// Actions that take no time: show, hide, call a function, remove the node.
#pragma once

#include "engine/actions/Action.h"

#include <functional>

namespace engine {

class Show : public Action {
protected:
    void update(float progress) override;
};

class Hide : public Action {
protected:
    void update(float progress) override;
};

class CallFunc : public Action {
public:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

protected:
    void update(float progress) override;

private:
    std::function<void()> function_;
};

// Removes its node from the parent with cleanup; the action runner keeps the
// node alive until this step returns.
class RemoveSelf : public Action {
protected:
    void update(float progress) override;
};

} // namespace engine
