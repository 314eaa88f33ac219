// A set of names under a lock; nodes are made on the main thread, but the set
// may be asked from a worker too.
#include "engine/base/SharedName.h"

#include <mutex>
#include <set>

namespace engine {

const std::string& sharedName(std::string_view name) {
    static const std::string empty;
    if (name.empty()) {
        return empty; // every unnamed node asks for this one
    }
    static std::mutex lock;
    static std::set<std::string, std::less<>> names;
    std::lock_guard<std::mutex> guard(lock);
    auto found = names.find(name);
    if (found == names.end()) {
        found = names.emplace(name).first;
    }
    return *found;
}

} // namespace engine
