// Connections over the per-address cap are closed at once, before anything is read;
// one over the total, when no idle connection gives up its slot, and a client over
// its rate get a 503 or a 429 without being read either. Running out of descriptors
// pauses accepting briefly instead of spinning.
#include "services/reactions/ReactionServer.h"

#include "services/reactions/HttpConnection.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <thread>

namespace reactions {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

std::size_t threadCount(std::size_t wanted) {
    if (wanted > 0) {
        return wanted;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

ReactionServer::ReactionServer(VoteStore& store, VoteAdmission& admission,
                               const ServerLimits& limits, Metrics* metrics)
    : limits_(limits), metrics_(metrics), rateLimiter_(limits.rateLimit),
      router_(store, admission, rateLimiter_, metrics),
      slots_(std::make_shared<ConnectionSlots>(limits.maxConnections,
                                               limits.maxConnectionsPerAddress)),
      contexts_([&] {
          std::vector<std::unique_ptr<Context>> contexts;
          for (std::size_t i = 0; i < threadCount(limits.threads); ++i) {
              contexts.push_back(std::make_unique<Context>(1));
          }
          return contexts;
      }()),
      acceptor_(*contexts_[0]), acceptRetry_(*contexts_[0]) {
    for (auto& context : contexts_) {
        guards_.emplace_back(context->get_executor());
        gates_.push_back(std::make_shared<LoopGate>());
    }
}

ReactionServer::~ReactionServer() {
    stop();
    for (auto& gate : gates_) {
        std::lock_guard lock(gate->mutex);
        gate->open = false;
    }
    // Connections left in the loops' queues go with them; the acceptor first, as it
    // belongs to the first loop.
    acceptRetry_.cancel();
    boost::system::error_code ignored;
    acceptor_.close(ignored);
}

bool ReactionServer::bind(const std::string& host, int port) {
    boost::system::error_code error;
    auto address = asio::ip::make_address(host, error);
    if (error) {
        bindError_ = "'" + host + "' is not an IP address";
        return false;
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), error);
    if (!error) {
        acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    }
    if (!error) {
        acceptor_.bind(endpoint, error);
    }
    if (!error) {
        acceptor_.listen(limits_.listenBacklog, error);
    }
    if (!error) {
        port_ = acceptor_.local_endpoint(error).port();
    }
    if (error) {
        bindError_ = error.message();
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        return false;
    }
    return true;
}

bool ReactionServer::run() {
    {
        std::lock_guard lock(stopMutex_);
        if (stopped_) {
            return true;
        }
        running_ = true;
    }
    accept();
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < contexts_.size(); ++i) {
        threads.emplace_back([context = contexts_[i].get()] { context->run(); });
    }
    contexts_[0]->run();
    for (auto& thread : threads) {
        thread.join();
    }
    return true;
}

void ReactionServer::stop() {
    {
        std::lock_guard lock(stopMutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        if (running_) {
            // Runs on the first loop, which owns the acceptor.
            asio::post(*contexts_[0], [this] { drain(); });
            return;
        }
    }
    for (auto& context : contexts_) {
        context->stop();
    }
}

// No new connections; the open ones get a moment to finish what they are doing, so a
// vote being committed is still answered. Idle keep-alive connections hold this up
// to DRAIN at most.
void ReactionServer::drain() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    drainUntil_ = std::chrono::steady_clock::now() + DRAIN;
    drainStep();
}

void ReactionServer::drainStep() {
    if (slots_->open() == 0 || std::chrono::steady_clock::now() >= drainUntil_) {
        // Connections still open are dropped with their loops; a vote already handed
        // to the store is still committed by it, but goes unanswered.
        for (auto& context : contexts_) {
            context->stop();
        }
        return;
    }
    acceptRetry_.expires_after(std::chrono::milliseconds(10));
    acceptRetry_.async_wait([this](const boost::system::error_code&) { drainStep(); });
}

void ReactionServer::accept() {
    auto& target = *contexts_[next_];
    acceptor_.async_accept(target,
                           [this](const boost::system::error_code& error, tcp::socket socket) {
                               onAccepted(error, std::move(socket));
                           });
}

void ReactionServer::onAccepted(const boost::system::error_code& error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor_.is_open()) {
        return;
    }
    if (error) {
        // Out of descriptors (or another passing failure): try again shortly.
        acceptRetry_.expires_after(std::chrono::milliseconds(50));
        acceptRetry_.async_wait([this](const boost::system::error_code& waited) {
            if (!waited) {
                accept();
            }
        });
        return;
    }
    std::size_t loop = next_;
    next_ = (next_ + 1) % contexts_.size();
    accept();
    boost::system::error_code ignored;
    auto remote = socket.remote_endpoint(ignored);
    if (ignored) {
        return;
    }
    std::string client = remote.address().to_string();
    bool trusted = std::find(limits_.trustedProxies.begin(), limits_.trustedProxies.end(),
                             client) != limits_.trustedProxies.end();
    ConnectionSlots::Refusal refusal = ConnectionSlots::Refusal::None;
    auto slot = slots_->take(client, trusted, &refusal);
    if (!slot) {
        if (refusal == ConnectionSlots::Refusal::Full) {
            // Every slot busy with a request: say so at once, rather than leave the
            // client to time out.
            auto refused = errorResponse(503, "too many connections");
            refused.headers = "Retry-After: 1\r\n";
            HttpConnection::refuse(std::move(socket), std::move(refused));
            return;
        }
        socket.close(ignored);
        return;
    }
    socket.set_option(tcp::no_delay(true), ignored);
    // Opening a connection costs the client as much of its rate as a request does.
    // (A proxy's connections are its clients'; they are counted per request instead.)
    if (!trusted && !rateLimiter_.allow(client, RateLimiter::Clock::now())) {
        auto refused = errorResponse(429, "too many requests");
        refused.headers = "Retry-After: 1\r\n";
        HttpConnection::refuse(std::move(socket), std::move(refused));
        return;
    }
    auto executor = socket.get_executor();
    auto connection =
        std::make_shared<HttpConnection>(std::move(socket), std::move(client), std::move(slot),
                                         router_, limits_, gates_[loop], trusted, metrics_);
    asio::post(executor, [connection] { connection->start(); });
}

} // namespace reactions
