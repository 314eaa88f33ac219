// The HTTP face of the service on Boost.Beast: POST "/increment", "/decrement" and
// "/current", GET "/health". One event loop per thread; connections are accepted on
// the first and spread over all of them.
#pragma once

#include "services/reactions/ConnectionSlots.h"
#include "services/reactions/HttpConnection.h"
#include "services/reactions/RateLimiter.h"
#include "services/reactions/RequestRouter.h"
#include "services/reactions/ServerLimits.h"
#include "services/reactions/VoteAdmission.h"
#include "services/reactions/VoteStore.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace reactions {

class ReactionServer {
public:
    // The store and the admission outlive the server.
    // Metrics, when given, outlive the server too.
    ReactionServer(VoteStore& store, VoteAdmission& admission, const ServerLimits& limits,
                   Metrics* metrics = nullptr);
    ~ReactionServer();
    ReactionServer(const ReactionServer&) = delete;
    ReactionServer& operator=(const ReactionServer&) = delete;

    // Port 0 picks a free port; port() tells which one.
    bool bind(const std::string& host, int port);
    int port() const { return port_; }
    // Why bind() failed.
    const std::string& bindError() const { return bindError_; }
    // Serves until stop(); call from one thread only.
    bool run();
    // Safe from any thread, before, during or after run().
    void stop();

private:
    using Context = boost::asio::io_context;
    using Guard = boost::asio::executor_work_guard<Context::executor_type>;

    void accept();
    void drain();
    void drainStep();
    void onAccepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);

    ServerLimits limits_;
    Metrics* metrics_;
    RateLimiter rateLimiter_;
    RequestRouter router_;
    std::shared_ptr<ConnectionSlots> slots_;
    std::vector<std::unique_ptr<Context>> contexts_;
    // One per loop, held by its connections; closed before the loops go.
    std::vector<std::shared_ptr<LoopGate>> gates_;
    std::vector<Guard> guards_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
    std::size_t next_ = 0;
    int port_ = 0;
    std::string bindError_;
    std::mutex stopMutex_;
    bool stopped_ = false;
    bool running_ = false;
    static constexpr std::chrono::milliseconds DRAIN{1000};
    std::chrono::steady_clock::time_point drainUntil_;
};

} // namespace reactions
