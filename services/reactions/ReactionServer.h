// The HTTP face of the service on cpp-httplib: POST "/increment", "/decrement" and
// "/current", GET "/health"; limits on bodies, time, connections and request rate.
#pragma once

#include "services/reactions/CountStore.h"
#include "services/reactions/RateLimiter.h"

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace reactions {

struct ServerLimits {
    std::size_t maxBodyBytes = 4096;
    // Requests a second per client address; 0 turns the limit off.
    double rateLimit = 100;
    std::size_t minWorkers = 16;
    std::size_t maxWorkers = 2048;
    std::size_t maxQueuedConnections = 4096;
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
    class Http;
    void installRoutes();
    std::optional<std::string> readBody(const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& reader);
    void handleVote(VoteKind kind, const std::string& body, httplib::Response& res);
    void handleCurrent(const std::string& body, httplib::Response& res);
    httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res);

    CountStore& store_;
    ServerLimits limits_;
    RateLimiter rateLimiter_;
    std::unique_ptr<Http> http_;
    int port_ = 0;
    // The library forgets a stop() that comes before its accept loop has started.
    std::mutex runMutex_;
    bool runStarted_ = false;
    bool stopEarly_ = false;
    std::atomic<bool> runFinished_ = false;
};

} // namespace reactions
