// Open connections, counted in total and per client address, so one address cannot
// take every connection the service will hold. A slot is given back when its holder
// goes.
#pragma once

#include <cstddef>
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
        ~Slot() { owner_->release(address_); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        std::shared_ptr<ConnectionSlots> owner_;
        std::string address_;
    };

    ConnectionSlots(std::size_t maxTotal, std::size_t maxPerAddress)
        : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

    // Null when either cap is reached; an exempt address counts in the total only.
    std::unique_ptr<Slot> take(const std::string& address, bool exempt = false);
    std::size_t open();

private:
    void release(const std::string& address);

    std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::size_t total_ = 0;
    std::size_t maxTotal_;
    std::size_t maxPerAddress_;
};

} // namespace reactions
