// The store behind the HTTP layer. Votes are handed over without waiting and
// reported once committed, so no connection thread waits for a disk; "/current"
// bodies come back rendered and shared by every reader of the story. The SQLite
// store (CountStore) implements it, and so does any store put in its place.
#pragma once

#include "services/reactions/VoteRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace reactions {

enum class VoteKind { Increment, Decrement };

struct StoreHealth {
    bool ok = true;
    // Why the store cannot commit (disk full, read-only, connection lost); empty when ok.
    std::string reason;
};

class VoteStore {
public:
    // Called exactly once: true when the vote is durable, false when its commit failed.
    // It may run on any thread, the caller's own included (before submit returns),
    // and must not block: the HTTP layer posts the answer back to its connection.
    using VoteDone = std::function<void(bool committed)>;
    // The shared {"json":{...}} body, or null when the store cannot be read. The same
    // threading rules as VoteDone.
    using CurrentDone = std::function<void(std::shared_ptr<const std::string> body)>;
    using LineVisitor = std::function<void(const std::string& story, std::int32_t line)>;

    virtual ~VoteStore() = default;

    // A decrement of a zero count commits as a no-op: counts never go below zero.
    virtual void submit(VoteKind kind, const Vote& vote, VoteDone done) = 0;
    virtual void current(const std::string& story, CurrentDone done) = 0;
    // Whether the store can commit now. Cheap, no I/O: answers GET /health.
    virtual StoreHealth health() = 0;
    // Visits every (story, line) that has counts; false when they cannot be read.
    // Called once before serving, to seed the caps on what clients may create.
    virtual bool forEachLine(const LineVisitor& visit) = 0;

    // Waiting forms of submit and current, for tools and tests; never called from a
    // thread the store answers on.
    bool apply(VoteKind kind, const Vote& vote);
    std::optional<std::shared_ptr<const std::string>> current(const std::string& story);
};

} // namespace reactions
