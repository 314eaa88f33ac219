#include "engine/actions/InstantActions.h"

namespace engine {

void Show::update(float) {
    target_->setVisible(true);
}

void Hide::update(float) {
    target_->setVisible(false);
}

void CallFunc::update(float) {
    if (function_) {
        // Keep the function alive even if the call stops this action.
        auto function = function_;
        function();
    }
}

void RemoveSelf::update(float) {
    target_->removeFromParent(true);
}

} // namespace engine
