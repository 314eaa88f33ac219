// The limits of the HTTP layer, each an option of velmora-reactions, with defaults
// safe on the open internet.
#pragma once

#include "services/reactions/RequestParser.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace reactions {

struct ServerLimits {
    RequestLimits request;
    // From a request's first byte to its last, headers and body together.
    std::chrono::milliseconds requestTimeout{10000};
    // An open connection without a request under way.
    std::chrono::milliseconds keepAliveTimeout{5000};
    // Writing one answer.
    std::chrono::milliseconds writeTimeout{10000};
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    // Requests and new connections a second per client address; 0 turns it off.
    double rateLimit = 100;
    // Event loops, one thread each; 0 means one per core.
    std::size_t threads = 0;
    int listenBacklog = 1024;
    // Peers (a reverse proxy on the same host) whose requests carry the client's
    // address in X-Real-IP: the rate limit keys on that, and the per-address cap
    // does not count the proxy itself.
    std::vector<std::string> trustedProxies;
};

} // namespace reactions
