// Owning handle for Object-derived types (intrusive count), and makeRef, the one
// way app code allocates a shared engine object.
#pragma once

#include "engine/base/Object.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

// Each non-null Ref accounts for one count on its object. Copies add a count, while moves hand
// theirs over and leave the source null.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Adds a count of its own, so a fresh object at zero goes to one. Explicit, so that a raw
    // pointer does not silently become an owner.
    explicit Ref(T* object) : ptr_(object) { acquire(); }
    Ref(const Ref& other) : ptr_(other.ptr_) { acquire(); }
    Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.get()) {
        acquire();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept : ptr_(other.detach()) {}
    ~Ref() { drop(); }

    // The new object is retained before the old one is released, which keeps self-assignment from
    // destroying the object in between.
    Ref& operator=(const Ref& other) {
        Ref copy(other);
        swap(copy);
        return *this;
    }
    // After the swap, `moved` holds the old object and releases it on return.
    Ref& operator=(Ref&& other) noexcept {
        Ref moved(std::move(other));
        swap(moved);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        drop();
        return *this;
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    void swap(Ref& other) noexcept { std::swap(ptr_, other.ptr_); }
    // Gives up ownership without releasing; only for Ref conversions.
    T* detach() { return std::exchange(ptr_, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.ptr_ == nullptr; }

private:
    void acquire() {
        if (ptr_) {
            ptr_->retain();
        }
    }
    // Clears ptr_ before the release, since the release may run a destructor that reaches back to
    // this handle and must find it null.
    void drop() {
        if (T* old = std::exchange(ptr_, nullptr)) {
            old->release();
        }
    }

    T* ptr_ = nullptr;
};

template <class T, class... Args> Ref<T> makeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Retains an object we only hold by pointer (a parent, `this`).
template <class T> Ref<T> retained(T* object) { return Ref<T>(object); }

// Null when the object is not a T or ref is empty; otherwise the result shares ownership and ref
// keeps its own count.
template <class T, class U> Ref<T> refCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

} // namespace engine

// Hashes the address, in line with operator==, so two handles are the same key only when they hold
// the same object.
template <class T> struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& ref) const { return std::hash<T*>()(ref.get()); }
};
