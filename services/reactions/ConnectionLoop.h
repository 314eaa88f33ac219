// One epoll thread serving many keep-alive connections: it accepts from the shared
// listening socket, reads and parses requests, hands each to the handler and writes
// the answer, at once or when it arrives later through the loop's mailbox. No thread
// waits for a vote to commit, so idle or slow clients cost a little memory each.
#pragma once

#include "services/reactions/HttpRequestParser.h"
#include "services/reactions/HttpResponse.h"
#include "services/reactions/LoopMailbox.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace reactions {

class ConnectionLoop {
public:
    using Clock = std::chrono::steady_clock;
    struct Settings {
        HttpRequestParser::Limits parser;
        // A request must arrive whole within readTimeout of its first byte.
        Clock::duration readTimeout = std::chrono::seconds(5);
        Clock::duration writeTimeout = std::chrono::seconds(5);
        Clock::duration keepAliveTimeout = std::chrono::seconds(2);
        std::size_t keepAliveMaxRequests = 1000;
        // Over every loop of the server; accepting pauses while this many are open.
        std::size_t maxConnections = 8192;
    };
    // Answers now, or returns nothing and answers later through the Reply.
    using Handler = std::function<std::optional<HttpResponse>(HttpRequest&, const Reply&)>;

    ConnectionLoop(int listenFd, const Settings& settings, Handler handler,
                   std::atomic<std::size_t>& openConnections);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    bool valid() const { return epoll_ >= 0 && mailbox_->valid(); }
    // Serves until stop(), then closes every connection.
    void run();
    // Any thread.
    void stop();

private:
    enum class Phase { Reading, Waiting, Draining };
    struct Connection {
        int fd = -1;
        std::uint64_t id = 0;
        std::string remoteAddress;
        std::string in;
        std::string out;
        std::size_t outSent = 0;
        HttpRequestParser parser;
        Phase phase = Phase::Reading;
        bool keepAlive = true;
        bool headOnly = false;
        // Unread input may be waiting: set by an input edge, cleared at EAGAIN or EOF.
        bool readable = false;
        bool peerClosed = false;
        // The answer being written is the last one; a lingering close follows.
        bool closing = false;
        std::size_t served = 0;
        std::size_t drained = 0;
        // Start of the current wait: idle, request arrival or drain.
        Clock::time_point since;
        Clock::time_point outputSince;
        explicit Connection(const HttpRequestParser::Limits& limits) : parser(limits) {}
    };

    void acceptSome();
    void setListening(bool on);
    void closeConnection(Connection& connection);
    // Reads what the socket holds and serves what it completes; false once closed.
    bool service(Connection& connection);
    bool readInput(Connection& connection);
    void respond(Connection& connection, const HttpResponse& response);
    bool flush(Connection& connection);
    void deliver();
    void sweep(Clock::time_point now);

    int listenFd_;
    int epoll_;
    Settings settings_;
    Handler handler_;
    std::atomic<std::size_t>& openConnections_;
    std::shared_ptr<LoopMailbox> mailbox_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::uint64_t nextId_ = 2;
    bool listening_ = false;
    std::atomic<bool> stopping_ = false;
    Clock::time_point lastSweep_;
};

} // namespace reactions
