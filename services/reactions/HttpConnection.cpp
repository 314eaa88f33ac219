// The order of a request: wait for its first byte (keep-alive deadline), read the
// header, send "100 Continue" if asked, read the body (request deadline from the
// first byte on), hand it to the router, send the answer. While a request waits for
// the store, the next ones already received are read and handed on too (at most
// MAX_IN_FLIGHT), so a pipeline's votes share commits; answers go out in request
// order. A request that cannot be read is answered (400, 413, 431) after those
// before it, and the connection ends: nothing after it is parsed, so bytes hidden in
// a refused body never become a request.
#include "services/reactions/HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <sys/ioctl.h>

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
// Requests of one connection handed on and not yet answered, at most.
constexpr std::size_t MAX_IN_FLIGHT = 32;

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
    // Off the idle list first: a newcomer asks an idle slot's socket for input.
    slot_->markBusy();
    ++generation_;
    error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
}

void HttpConnection::awaitRequest() {
    reading_ = true;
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
    slot_->markIdle(
        [weak = weak_from_this(), executor = socket_.get_executor()] {
            asio::post(executor, [weak] {
                if (auto self = weak.lock()) {
                    self->giveWay();
                }
            });
        },
        // Asked under the slots' lock, before close() can take the slot off the idle
        // list, so the descriptor is still this socket's.
        [fd = socket_.native_handle()] {
            int waiting = 0;
            return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0;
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
    stopReading_ = true;
    if (pending_.empty()) {
        close();
    }
}

// After a request is handed on or an answer sent: read on if a request is already
// here and there is room, wait for one if nothing is left to answer.
void HttpConnection::readNext() {
    if (reading_ || stopReading_) {
        return;
    }
    if (waiting_) {
        if (pending_.empty()) {
            waiting_ = false;
            handOn();
        }
        return;
    }
    if (pending_.empty()) {
        return awaitRequest();
    }
    if (buffer_.size() > 0 && pending_.size() < MAX_IN_FLIGHT && pending_.back()->vote) {
        reading_ = true;
        arm(limits_.requestTimeout);
        readHeader();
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
    // Only with nothing else to send: an answer being written must not be cut into.
    // A client behind in a pipeline gets no "100 Continue" and sends its body anyway.
    if (parser_->expectsContinue() && !parser_->is_done() && pending_.empty()) {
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
    reading_ = false;
    ParseFailure failure = RequestParser::classify(error);
    if (failure == ParseFailure::Closed || slotTaken_) {
        // The client went (or its slot did): what is already handed on is still
        // answered, nothing more is read.
        stopReading_ = true;
        if (pending_.empty()) {
            close();
        }
        return;
    }
    if (failure != ParseFailure::None) {
        stopReading_ = true;
        auto answer = std::make_shared<Pending>();
        answer->response = RequestRouter::failure(failure);
        answer->ready = true;
        pending_.push_back(answer);
        return flush();
    }
    // Only votes go on behind votes: anything else (a "/current" above all) must
    // see every vote before it committed, so it waits until they are answered.
    if (!pending_.empty() && !isVote()) {
        waiting_ = true;
        return;
    }
    handOn();
}

bool HttpConnection::isVote() const {
    return parser_->method() == "POST" &&
           (parser_->path() == "/increment" || parser_->path() == "/decrement");
}

void HttpConnection::handOn() {
    auto answer = std::make_shared<Pending>();
    pending_.push_back(answer);
    answer->keepAlive = parser_->keep_alive();
    answer->headOnly = parser_->method() == "HEAD";
    answer->vote = isVote();
    stopReading_ = !answer->keepAlive;
    // A store that never answers must not hold the connection for ever either.
    arm(limits_.requestTimeout);
    // Behind a trusted proxy the client is the one it names.
    const std::string& client =
        trustedPeer_ && !parser_->realIp().empty() ? parser_->realIp() : client_;
    // The answer holds the connection weakly: while the store works, the pending
    // deadline keeps it alive on its loop, so it never outlives that loop, and a
    // connection closed meanwhile is simply not answered.
    router_.route(*parser_, client,
                  [weak = weak_from_this(), gate = gate_, answer](Response response) {
                      std::lock_guard lock(gate->mutex);
                      auto self = weak.lock();
                      if (!gate->open || !self) {
                          return;
                      }
                      // Inline when the answer is at hand (a cached "/current"),
                      // posted when it comes from the store's thread.
                      asio::dispatch(self->socket_.get_executor(),
                                     [self, answer, response = std::move(response)]() mutable {
                                         answer->response = std::move(response);
                                         answer->ready = true;
                                         self->flush();
                                     });
                  });
    readNext();
}

// Sends the oldest answer once it is ready; one write at a time, in request order.
void HttpConnection::flush() {
    if (writing_ || pending_.empty() || !pending_.front()->ready || !socket_.is_open()) {
        return;
    }
    writing_ = true;
    const Pending& front = *pending_.front();
    head_ = responseHead(front.response, front.keepAlive && !slotTaken_);
    arm(limits_.writeTimeout);
    std::array<asio::const_buffer, 2> buffers{asio::buffer(head_), asio::const_buffer()};
    if (front.response.body && !front.headOnly) {
        buffers[1] = asio::buffer(*front.response.body);
    }
    asio::async_write(
        socket_, buffers,
        [self = shared_from_this()](const error_code& error, std::size_t) { self->onSent(error); });
}

void HttpConnection::onSent(const error_code& error) {
    writing_ = false;
    if (error) {
        return close();
    }
    bool closing = !pending_.front()->keepAlive || pending_.front()->response.close || slotTaken_;
    pending_.pop_front();
    if (closing) {
        // A request read ahead meanwhile is dropped with the connection.
        if (reading_) {
            return close();
        }
        return lingerThenClose();
    }
    if (!pending_.empty()) {
        flush();
    } else if (stopReading_ && !reading_) {
        return close();
    }
    readNext();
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
