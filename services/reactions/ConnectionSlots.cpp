#include "services/reactions/ConnectionSlots.h"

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
            if (idle_.empty()) {
                why = Refusal::Full;
            } else {
                Slot* victim = idle_.front();
                closeVictim = std::move(victim->close_);
                uncountLocked(*victim);
                victim->taken_ = true;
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

void ConnectionSlots::markIdle(Slot& slot, std::function<void()> close) {
    std::lock_guard lock(mutex_);
    if (slot.taken_ || slot.idle_) {
        return;
    }
    slot.close_ = std::move(close);
    slot.idle_ = true;
    slot.idleAt_ = idle_.insert(idle_.end(), &slot);
}

void ConnectionSlots::markBusy(Slot& slot) {
    std::lock_guard lock(mutex_);
    if (slot.idle_) {
        idle_.erase(slot.idleAt_);
        slot.idle_ = false;
        slot.close_ = nullptr;
    }
}

} // namespace reactions
