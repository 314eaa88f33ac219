// Wraps a completion so that it does nothing once its owner has died: a scene
// replaced before its file check came back is left alone.
#pragma once

#include "engine/base/WeakRef.h"

#include <utility>

namespace engine {

// The wrapper checks the owner when it runs, on the main thread; the owner is
// kept alive for the duration of the call.
template <class T, class F> auto weakCallback(const WeakRef<T>& owner, F callback) {
    return [owner, callback = std::move(callback)](auto&&... args) mutable {
        if (Ref<T> alive = owner.lock()) {
            callback(std::forward<decltype(args)>(args)...);
        }
    };
}

template <class T, class F> auto weakCallback(T* owner, F callback) {
    return weakCallback(WeakRef<T>(owner), std::move(callback));
}

} // namespace engine
