#include "services/reactions/ConnectionSlots.h"

#include <algorithm>

namespace reactions {

std::unique_ptr<ConnectionSlots::Slot> ConnectionSlots::take(const std::string& address,
                                                             bool exempt, Refusal* refusal) {
    std::function<void()> closeVictim;
    std::unique_ptr<Slot> slot;
    {
        std::lock_guard lock(mutex_);
        auto found = perAddress_.find(address);
        std::size_t count = found == perAddress_.end() ? 0 : found->second;
        Refusal why = Refusal::None;
        if (!exempt && count >= maxPerAddress_) {
            why = Refusal::PerAddress;
        } else if (total_ >= maxTotal_) {
            auto victim = std::find_if(idle_.begin(), idle_.end(), [](Slot* idle) {
                return !idle->hasInput_ || !idle->hasInput_();
            });
            if (victim == idle_.end()) {
                why = Refusal::Full;
            } else {
                Slot* taken = *victim;
                closeVictim = std::move(taken->close_);
                uncountLocked(*taken);
                taken->taken_ = true;
            }
        }
        if (refusal) {
            *refusal = why;
        }
        if (why != Refusal::None) {
            return nullptr;
        }
        ++perAddress_[address];
        ++total_;
        slot = std::make_unique<Slot>(shared_from_this(), address);
    }
    // Outside the lock: the close only posts to the victim's loop.
    if (closeVictim) {
        closeVictim();
    }
    return slot;
}

std::size_t ConnectionSlots::open() {
    std::lock_guard lock(mutex_);
    return total_;
}

void ConnectionSlots::uncountLocked(Slot& slot) {
    if (slot.idle_) {
        idle_.erase(slot.idleAt_);
        slot.idle_ = false;
    }
    --total_;
    auto it = perAddress_.find(slot.address_);
    if (it != perAddress_.end() && --it->second == 0) {
        perAddress_.erase(it);
    }
}

void ConnectionSlots::release(Slot& slot) {
    std::lock_guard lock(mutex_);
    if (!slot.taken_) {
        uncountLocked(slot);
    }
}

void ConnectionSlots::markIdle(Slot& slot, std::function<void()> close,
                               std::function<bool()> hasInput) {
    std::lock_guard lock(mutex_);
    if (slot.taken_ || slot.idle_) {
        return;
    }
    slot.close_ = std::move(close);
    slot.hasInput_ = std::move(hasInput);
    slot.idle_ = true;
    slot.idleAt_ = idle_.insert(idle_.end(), &slot);
}

void ConnectionSlots::markBusy(Slot& slot) {
    std::lock_guard lock(mutex_);
    if (slot.idle_) {
        idle_.erase(slot.idleAt_);
        slot.idle_ = false;
        slot.close_ = nullptr;
        slot.hasInput_ = nullptr;
    }
}

} // namespace reactions
