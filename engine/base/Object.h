// Intrusive reference counting for everything the engine shares: nodes, actions,
// textures. Counts are touched on the main thread only; weak handles use a
// separately allocated token so that workers may drop them from any thread.
#pragma once

#include <cassert>
#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0 && "release: object already dead");
        if (--refCount_ == 0) {
            delete this;
        }
    }
    int referenceCount() const { return refCount_; }

    // The token lives exactly as long as this object; weak handles watch it.
    // Created on first request so objects nobody watches pay nothing for it.
    const std::shared_ptr<const Object*>& lifeToken() const {
        if (!lifeToken_) {
            lifeToken_ = std::make_unique<std::shared_ptr<const Object*>>(
                std::make_shared<const Object*>(this));
        }
        return *lifeToken_;
    }

private:
    // Held through one pointer, null until watched: most objects never are. The
    // count comes last, so a derived class may put a 4-byte member beside it.
    mutable std::unique_ptr<std::shared_ptr<const Object*>> lifeToken_;
    int refCount_ = 0;
};

} // namespace engine
