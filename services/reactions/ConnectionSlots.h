// Open connections, counted in total and per client address, so one address cannot
// take every connection the service will hold. A slot is given back when its holder
// goes. When every slot is taken, a newcomer takes the slot of the connection idle
// the longest (between requests, or never sent one), which is closed: idle clients
// cannot fill the service against those with a request to send. One whose request
// has arrived but not yet been seen by its loop (a loaded machine) is not idle.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace reactions {

class ConnectionSlots : public std::enable_shared_from_this<ConnectionSlots> {
public:
    class Slot {
    public:
        Slot(std::shared_ptr<ConnectionSlots> owner, std::string address)
            : owner_(std::move(owner)), address_(std::move(address)) {}
        ~Slot() { owner_->release(*this); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        // While idle, a newcomer may take this slot; `close` is then called once, on
        // the newcomer's thread, and must only hand the close to the holder's loop.
        // `hasInput`, asked on the newcomer's thread too, says whether bytes have
        // come in that the holder has not seen yet; such a slot is passed over. The
        // holder marks itself busy before it closes its socket.
        void markIdle(std::function<void()> close, std::function<bool()> hasInput) {
            owner_->markIdle(*this, std::move(close), std::move(hasInput));
        }
        void markBusy() { owner_->markBusy(*this); }

    private:
        friend class ConnectionSlots;
        std::shared_ptr<ConnectionSlots> owner_;
        std::string address_;
        std::function<void()> close_;
        std::function<bool()> hasInput_;
        std::list<Slot*>::iterator idleAt_;
        bool idle_ = false;
        // Given to a newcomer: no longer counted, whatever its holder does next.
        bool taken_ = false;
    };

    enum class Refusal { None, PerAddress, Full };

    ConnectionSlots(std::size_t maxTotal, std::size_t maxPerAddress)
        : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

    // Null when a cap is reached and no idle connection can make room; `refusal`
    // says which. An exempt address counts in the total only.
    std::unique_ptr<Slot> take(const std::string& address, bool exempt = false,
                               Refusal* refusal = nullptr);
    std::size_t open();

private:
    void release(Slot& slot);
    void markIdle(Slot& slot, std::function<void()> close, std::function<bool()> hasInput);
    void markBusy(Slot& slot);
    // Under the lock: uncounts the slot and takes it off the idle list.
    void uncountLocked(Slot& slot);

    std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    // Idle slots, the longest idle first.
    std::list<Slot*> idle_;
    std::size_t total_ = 0;
    std::size_t maxTotal_;
    std::size_t maxPerAddress_;
};

} // namespace reactions
