/*
 * Checks and raises both counts under one lock in take(), which hands out a Slot whose destructor
 * calls release() to lower them again.
 */
#include "services/reactions/ConnectionSlots.h"

namespace reactions {

std::unique_ptr<ConnectionSlots::Slot> ConnectionSlots::take(const std::string& address,
                                                             bool exempt) {
    std::lock_guard lock(mutex_);
    auto& count = perAddress_[address];
    if (total_ >= maxTotal_ || (!exempt && count >= maxPerAddress_)) {
        // The lookup above inserted a zero for a new address; without this erase, refused
        // addresses would pile up in the map.
        if (count == 0) {
            perAddress_.erase(address);
        }
        return nullptr;
    }
    ++count;
    ++total_;
    return std::make_unique<Slot>(shared_from_this(), address);
}

std::size_t ConnectionSlots::open() {
    std::lock_guard lock(mutex_);
    return total_;
}

void ConnectionSlots::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    --total_;
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second == 0) {
        perAddress_.erase(it);
    }
}

} // namespace reactions
