// The HTTP face of the service: POST "/increment", "/decrement" and "/current", GET
// "/health"; limits on bodies, time, connections and request rate. Served by a few
// connection loops; a vote's answer is sent when the store reports its commit.
#pragma once

#include "services/reactions/ConnectionLoop.h"
#include "services/reactions/CountStore.h"
#include "services/reactions/RateLimiter.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace reactions {

struct ServerLimits {
    std::size_t maxBodyBytes = 4096;
    // Requests a second per client address; 0 turns the limit off.
    double rateLimit = 100;
    // Connection loops, each a thread; 0 means one per CPU the process may run on.
    std::size_t ioThreads = 0;
    // Open connections at most; more wait in the listen backlog.
    std::size_t maxConnections = 8192;
    int readTimeoutSeconds = 5;
    int writeTimeoutSeconds = 5;
    int keepAliveTimeoutSeconds = 2;
    std::size_t keepAliveMaxRequests = 1000;
    int listenBacklog = 1024;
};

class ReactionServer {
public:
    ReactionServer(CountStore& store, const ServerLimits& limits);
    ~ReactionServer();
    ReactionServer(const ReactionServer&) = delete;
    ReactionServer& operator=(const ReactionServer&) = delete;

    // Port 0 picks a free port; port() tells which one.
    bool bind(const std::string& host, int port);
    int port() const { return port_; }
    // Serves until stop(); call from one thread only.
    bool run();
    // Safe from any thread, before, during or after run().
    void stop();

private:
    std::optional<HttpResponse> handle(HttpRequest& request, const Reply& reply);
    std::optional<HttpResponse> screen(const HttpRequest& request);
    std::optional<HttpResponse> handleVote(VoteKind kind, const HttpRequest& request,
                                           const Reply& reply);
    std::optional<HttpResponse> handleCurrent(const HttpRequest& request, const Reply& reply);
    std::size_t loopCount() const;

    CountStore& store_;
    ServerLimits limits_;
    RateLimiter rateLimiter_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> openConnections_ = 0;
    // Guards loops_ against a stop() from another thread, and remembers a stop()
    // that comes before run().
    std::mutex runMutex_;
    bool stopped_ = false;
    std::vector<std::unique_ptr<ConnectionLoop>> loops_;
};

} // namespace reactions
