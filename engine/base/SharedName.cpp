// A set of names under a lock; nodes are made on the main thread, but the set
// may be asked from a worker too.
//
// The set is never destroyed: nodes torn down by other exit-time destructors (the
// director's scene, caches held in statics) still read their names then, and the
// order in which statics of different files are destroyed is not ours to choose.
#include "engine/base/SharedName.h"

#include <mutex>
#include <set>

namespace engine {

namespace {

struct NameStore {
    std::mutex lock;
    std::set<std::string, std::less<>> names;
    const std::string empty;
};

// Storage whose destructor leaves its value alone.
union LastingNameStore {
    NameStore store;
    LastingNameStore() : store() {}
    ~LastingNameStore() {}
};

NameStore& nameStore() {
    static LastingNameStore lasting;
    return lasting.store;
}

} // namespace

const std::string& sharedName(std::string_view name) {
    NameStore& store = nameStore();
    if (name.empty()) {
        return store.empty; // every unnamed node asks for this one
    }
    std::lock_guard<std::mutex> guard(store.lock);
    auto found = store.names.find(name);
    if (found == store.names.end()) {
        found = store.names.emplace(name).first;
    }
    return *found;
}

} // namespace engine
