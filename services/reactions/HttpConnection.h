// One client connection, driven by callbacks on its event loop: no thread waits on
// it while it is idle, slow, or waiting for the store to commit. Requests are read
// one after another from the same buffer, the next ones already received while
// earlier ones wait for the store, and answered in order; one deadline covers each
// request whole, another the idle time between them.
#pragma once

#include "services/reactions/ConnectionSlots.h"
#include "services/reactions/HttpResponse.h"
#include "services/reactions/RequestParser.h"
#include "services/reactions/RequestRouter.h"
#include "services/reactions/ServerLimits.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace reactions {

// Closed by the server before its event loops go, so an answer the store reports
// after that is dropped instead of being posted to a loop that no longer exists.
struct LoopGate {
    std::mutex mutex;
    bool open = true;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using tcp = boost::asio::ip::tcp;
    using error_code = boost::beast::error_code;

    HttpConnection(tcp::socket socket, std::string client,
                   std::unique_ptr<ConnectionSlots::Slot> slot, RequestRouter& router,
                   const ServerLimits& limits, std::shared_ptr<LoopGate> gate, bool trustedPeer,
                   Metrics* metrics);
    ~HttpConnection();

    void start();

    // Answers a connection the service will not serve (rate limit) and closes it.
    static void refuse(tcp::socket socket, Response response);

private:
    void awaitRequest();
    void readHeader();
    void onHeader(const error_code& error);
    void readBody();
    void onRequest(const error_code& error);
    void readNext();
    void handOn();
    bool isVote() const;
    void flush();
    void onSent(const error_code& error);
    void lingerThenClose();
    void giveWay();
    void drain();
    void arm(std::chrono::milliseconds timeout);
    void close();

    tcp::socket socket_;
    boost::asio::steady_timer timer_;
    // Bytes read but not yet parsed: the rest of a pipeline. Bounded so that no
    // request, however framed, makes it grow past what the limits allow.
    boost::beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::string client_;
    std::unique_ptr<ConnectionSlots::Slot> slot_;
    RequestRouter& router_;
    const ServerLimits& limits_;
    std::shared_ptr<LoopGate> gate_;
    bool trustedPeer_;
    Metrics* metrics_;
    // A request handed on, in request order, until its answer is sent.
    struct Pending {
        Response response;
        bool ready = false;
        bool keepAlive = false;
        bool headOnly = false;
        bool vote = false;
    };
    std::deque<std::shared_ptr<Pending>> pending_;
    std::string head_;
    bool writing_ = false;
    // A request being waited for or read.
    bool reading_ = false;
    // No request is read after the last one handed on (it asked to close, could
    // not be read, or the client went).
    bool stopReading_ = false;
    // The request in parser_ is read but held until every answer before it is sent.
    bool waiting_ = false;
    // Its slot went to a newcomer while it was idle: it ends as soon as it may.
    bool slotTaken_ = false;
    std::size_t drained_ = 0;
    // Bumped by every arm(), so a deadline that fired late cannot close a
    // connection that has moved on.
    unsigned generation_ = 0;
};

} // namespace reactions
