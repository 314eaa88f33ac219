// Non-owning handle that knows when its object has died. Completions and timers
// hold these so that a scene replaced before its work came back is left alone.
#pragma once

#include "engine/base/Ref.h"

#include <memory>

namespace engine {

template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) {
        if (object) {
            ptr_ = object;
            token_ = object->lifeToken();
        }
    }
    WeakRef(const Ref<T>& ref) : WeakRef(ref.get()) {}

    // Main thread only: the result keeps the object alive while it is used.
    Ref<T> lock() const { return expired() ? Ref<T>() : Ref<T>(ptr_); }
    bool expired() const { return token_.expired(); }
    // The raw pointer for identity comparisons; never dereference it unchecked.
    T* unsafeGet() const { return expired() ? nullptr : ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const Object*> token_;
};

} // namespace engine
