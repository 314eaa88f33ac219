// From a parsed request to its answer: rate limit, path and method, media type, the
// JSON body, admission of the story and line, then the store. Knows nothing of
// sockets, so the fuzz target drives it with the same parser the connections use.
#pragma once

#include "services/reactions/HttpResponse.h"
#include "services/reactions/Metrics.h"
#include "services/reactions/RateLimiter.h"
#include "services/reactions/RequestParser.h"
#include "services/reactions/VoteAdmission.h"
#include "services/reactions/VoteStore.h"

#include <functional>
#include <string>

namespace reactions {

class RequestRouter {
public:
    // Called exactly once per request, inline or from the store's thread.
    using Reply = std::function<void(Response)>;

    // Metrics may be null: nothing is counted then.
    RequestRouter(VoteStore& store, VoteAdmission& admission, RateLimiter& rateLimiter,
                  Metrics* metrics)
        : store_(store), admission_(admission), rateLimiter_(rateLimiter), metrics_(metrics) {}

    void route(const RequestParser& request, const std::string& client, Reply reply);

    // The answer to a request that could not be read; it closes the connection.
    static Response failure(ParseFailure failure);

private:
    void vote(VoteKind kind, const std::string& body, Reply reply);
    void current(const std::string& body, Reply reply);

    VoteStore& store_;
    VoteAdmission& admission_;
    RateLimiter& rateLimiter_;
    Metrics* metrics_;
};

} // namespace reactions
