// The order of a request: wait for its first byte (keep-alive deadline), read the
// header, send "100 Continue" if asked, read the body (request deadline from the
// first byte on), hand it to the router, send the answer. A request that cannot be
// read is answered (400, 413, 431) and the connection ends: nothing after it is
// parsed, so bytes hidden in a refused body never become a request.
#include "services/reactions/HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <array>

namespace reactions {

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace {

// After an answer that ends the connection, what the client is still sending is
// read and dropped for this long (or up to this much) before the close, so the
// close does not reset the connection before the client has read the answer.
constexpr auto LINGER = std::chrono::milliseconds(1000);
constexpr std::size_t LINGER_BYTES = 64 * 1024;
// Room for one request at the limits plus chunk framing and the next request's start.
constexpr std::size_t BUFFER_SLACK = 8 * 1024;

} // namespace

HttpConnection::HttpConnection(tcp::socket socket, std::string client,
                               std::unique_ptr<ConnectionSlots::Slot> slot, RequestRouter& router,
                               const ServerLimits& limits, std::shared_ptr<LoopGate> gate,
                               bool trustedPeer, Metrics* metrics)
    : socket_(std::move(socket)), timer_(socket_.get_executor()),
      buffer_(limits.request.maxHeaderBytes + limits.request.maxBodyBytes + BUFFER_SLACK),
      client_(std::move(client)), slot_(std::move(slot)), router_(router), limits_(limits),
      gate_(std::move(gate)), trustedPeer_(trustedPeer), metrics_(metrics) {
    if (metrics_) {
        metrics_->connectionOpened();
    }
}

HttpConnection::~HttpConnection() {
    if (metrics_) {
        metrics_->connectionClosed();
    }
}

void HttpConnection::start() {
    awaitRequest();
}

void HttpConnection::refuse(tcp::socket socket, Response response) {
    response.close = true;
    auto state = std::make_shared<std::pair<tcp::socket, std::string>>(
        std::move(socket), responseHead(response, false) + *response.body);
    asio::async_write(state->first, asio::buffer(state->second),
                      [state](const error_code&, std::size_t) {
                          error_code ignored;
                          state->first.shutdown(tcp::socket::shutdown_both, ignored);
                          state->first.close(ignored);
                      });
}

void HttpConnection::arm(std::chrono::milliseconds timeout) {
    unsigned generation = ++generation_;
    timer_.expires_after(timeout);
    timer_.async_wait([self = shared_from_this(), generation](const error_code& error) {
        if (!error && generation == self->generation_) {
            self->close();
        }
    });
}

void HttpConnection::close() {
    ++generation_;
    error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
}

void HttpConnection::awaitRequest() {
    if (buffer_.size() > 0) {
        // The next request of a pipeline is already here.
        arm(limits_.requestTimeout);
        readHeader();
        return;
    }
    // An idle connection keeps no buffer memory, and gives up its slot to a newcomer
    // when every slot is taken.
    buffer_.shrink_to_fit();
    arm(limits_.keepAliveTimeout);
    slot_->markIdle([weak = weak_from_this(), executor = socket_.get_executor()] {
        asio::post(executor, [weak] {
            if (auto self = weak.lock()) {
                self->giveWay();
            }
        });
    });
    socket_.async_wait(tcp::socket::wait_read,
                       [self = shared_from_this()](const error_code& error) {
                           self->slot_->markBusy();
                           if (error) {
                               return self->close();
                           }
                           self->arm(self->limits_.requestTimeout);
                           self->readHeader();
                       });
}

// The slot went to a newcomer. A request that arrived since is dropped unread, as
// if the close had come first; one already handed on is answered, then the
// connection ends.
void HttpConnection::giveWay() {
    slotTaken_ = true;
    if (!answering_) {
        close();
    }
}

void HttpConnection::readHeader() {
    parser_.emplace(limits_.request);
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](const error_code& error, std::size_t) {
                                self->onHeader(error);
                            });
}

void HttpConnection::onHeader(const error_code& error) {
    if (error) {
        return onRequest(error);
    }
    if (parser_->expectsContinue() && !parser_->is_done()) {
        static const std::string CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(socket_, asio::buffer(CONTINUE),
                          [self = shared_from_this()](const error_code& error, std::size_t) {
                              if (error) {
                                  return self->close();
                              }
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpConnection::readBody() {
    if (parser_->is_done()) {
        return onRequest({});
    }
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](const error_code& error, std::size_t) {
                         self->onRequest(error);
                     });
}

void HttpConnection::onRequest(const error_code& error) {
    ParseFailure failure = RequestParser::classify(error);
    if (failure == ParseFailure::Closed) {
        return close();
    }
    if (failure != ParseFailure::None) {
        keepAlive_ = false;
        headOnly_ = false;
        return send(RequestRouter::failure(failure));
    }
    keepAlive_ = parser_->keep_alive() && !slotTaken_;
    answering_ = true;
    headOnly_ = parser_->method() == "HEAD";
    // A store that never answers must not hold the connection for ever either.
    arm(limits_.requestTimeout);
    // Behind a trusted proxy the client is the one it names.
    const std::string& client =
        trustedPeer_ && !parser_->realIp().empty() ? parser_->realIp() : client_;
    // The answer holds the connection weakly: while the store works, the pending
    // deadline keeps it alive on its loop, so it never outlives that loop, and a
    // connection closed meanwhile is simply not answered.
    router_.route(*parser_, client, [weak = weak_from_this(), gate = gate_](Response response) {
        std::lock_guard lock(gate->mutex);
        auto self = weak.lock();
        if (!gate->open || !self) {
            return;
        }
        // Inline when the answer is at hand (a cached "/current"), posted
        // when it comes from the store's thread.
        asio::dispatch(
            self->socket_.get_executor(),
            [self, response = std::move(response)]() mutable { self->send(std::move(response)); });
    });
}

void HttpConnection::send(Response response) {
    response_ = std::move(response);
    head_ = responseHead(response_, keepAlive_);
    arm(limits_.writeTimeout);
    std::array<asio::const_buffer, 2> buffers{asio::buffer(head_), asio::const_buffer()};
    if (response_.body && !headOnly_) {
        buffers[1] = asio::buffer(*response_.body);
    }
    asio::async_write(
        socket_, buffers,
        [self = shared_from_this()](const error_code& error, std::size_t) { self->onSent(error); });
}

void HttpConnection::onSent(const error_code& error) {
    if (error) {
        return close();
    }
    bool closing = !keepAlive_ || response_.close || slotTaken_;
    answering_ = false;
    response_ = {};
    if (closing) {
        return lingerThenClose();
    }
    awaitRequest();
}

void HttpConnection::lingerThenClose() {
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    arm(std::chrono::duration_cast<std::chrono::milliseconds>(LINGER));
    drain();
}

void HttpConnection::drain() {
    auto space = buffer_.prepare(std::min<std::size_t>(4096, buffer_.max_size()));
    socket_.async_read_some(space,
                            [self = shared_from_this()](const error_code& error, std::size_t got) {
                                self->drained_ += got;
                                self->buffer_.clear();
                                if (error || self->drained_ >= LINGER_BYTES) {
                                    return self->close();
                                }
                                self->drain();
                            });
}

} // namespace reactions
