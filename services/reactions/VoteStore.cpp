// The waiting forms every store shares, built on its asynchronous answers.
#include "services/reactions/VoteStore.h"

#include <future>

namespace reactions {

bool VoteStore::apply(VoteKind kind, const Vote& vote) {
    std::promise<bool> done;
    auto result = done.get_future();
    // The callback borrows the promise from this stack frame, and the wait below keeps the frame
    // alive until it is set. A store that never answers would block the caller forever.
    submit(kind, vote, [&](bool ok) { done.set_value(ok); });
    return result.get();
}

std::optional<std::shared_ptr<const std::string>> VoteStore::current(const std::string& story) {
    std::promise<std::shared_ptr<const std::string>> done;
    auto result = done.get_future();
    current(story,
            [&](std::shared_ptr<const std::string> body) { done.set_value(std::move(body)); });
    auto body = result.get();
    // A null body means the read failed.
    if (!body) {
        return std::nullopt;
    }
    return body;
}

} // namespace reactions
