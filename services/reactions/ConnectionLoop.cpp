// Edge-triggered: every socket is registered once for input and output and never
// modified, so serving a request costs its recv and send and no epoll_ctl. A socket
// is read until it would block, except when a client pipelines past the input cap;
// then the rest is read once the waiting request is answered.
#include "services/reactions/ConnectionLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace reactions {
namespace {

// Both values lie below the 2 that nextId_ starts at, so the id in an event tells the listener and
// the mailbox from a connection.
constexpr std::uint64_t LISTEN_ID = 0;
constexpr std::uint64_t MAILBOX_ID = 1;
constexpr std::size_t READ_CHUNK = 16 * 1024;
// A refused body still arriving is read and dropped up to this much, so the client
// gets its answer instead of a reset; a larger one is cut off.
constexpr std::size_t DRAIN_LIMIT = 64 * 1024;
constexpr auto DRAIN_TIME = std::chrono::seconds(1);
// Also the epoll_wait timeout, so timeouts are checked even when no event arrives. An expired
// limit is therefore noticed up to about this much late.
constexpr auto SWEEP_EVERY = std::chrono::milliseconds(250);
// Connections accepted per wake-up, so the other loops get their share of a burst.
constexpr int ACCEPTS_PER_WAKE = 4;

std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                  sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                  sizeof text);
    }
    return text;
}

} // namespace

ConnectionLoop::ConnectionLoop(int listenFd, const Settings& settings, Handler handler,
                               std::atomic<std::size_t>& openConnections)
    : listenFd_(listenFd), epoll_(epoll_create1(EPOLL_CLOEXEC)), settings_(settings),
      handler_(std::move(handler)), openConnections_(openConnections),
      mailbox_(std::make_shared<LoopMailbox>()), lastSweep_(Clock::now()) {
    if (!valid()) {
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = MAILBOX_ID;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, mailbox_->fd(), &event);
    setListening(true);
}

ConnectionLoop::~ConnectionLoop() {
    mailbox_->close();
    for (auto& [id, connection] : connections_) {
        ::close(connection->fd);
        --openConnections_;
    }
    if (epoll_ >= 0) {
        ::close(epoll_);
    }
}

void ConnectionLoop::stop() {
    stopping_ = true;
    mailbox_->wake();
}

void ConnectionLoop::setListening(bool on) {
    if (on == listening_) {
        return;
    }
    // Exclusive: a new connection wakes one loop, not all of them.
    epoll_event event{};
    // Not edge-triggered, unlike the connections: a backlog left over after ACCEPTS_PER_WAKE is
    // reported again by the next epoll_wait.
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.u64 = LISTEN_ID;
    // listening_ follows only a successful call, so after a failed attempt to start, the next
    // sweep with room tries again.
    if (epoll_ctl(epoll_, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listenFd_, &event) == 0) {
        listening_ = on;
    }
}

void ConnectionLoop::run() {
    std::vector<epoll_event> events(256);
    while (!stopping_) {
        int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(SWEEP_EVERY.count()));
        if (count < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            std::uint64_t id = events[i].data.u64;
            if (id == LISTEN_ID) {
                acceptSome();
                continue;
            }
            if (id == MAILBOX_ID) {
                deliver();
                continue;
            }
            // The connection may have been closed earlier in this same batch. Ids are not reused,
            // unlike descriptors, so a stale event finds nothing instead of hitting a newer
            // connection.
            auto found = connections_.find(id);
            if (found == connections_.end()) {
                continue;
            }
            Connection& connection = *found->second;
            // Hangups and errors count as readable too, so that recv reports them and readInput()
            // acts on them. A plain EPOLLOUT edge leaves the flag alone and lets service() go on
            // writing.
            if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                connection.readable = true;
            }
            service(connection);
        }
        auto now = Clock::now();
        if (now - lastSweep_ >= SWEEP_EVERY) {
            lastSweep_ = now;
            sweep(now);
        }
    }
    mailbox_->close();
    while (!connections_.empty()) {
        closeConnection(*connections_.begin()->second);
    }
}

void ConnectionLoop::acceptSome() {
    for (int i = 0; i < ACCEPTS_PER_WAKE; ++i) {
        if (openConnections_.load() >= settings_.maxConnections) {
            // The rest wait in the backlog until a connection closes.
            setListening(false);
            return;
        }
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop asking until the next sweep rather than spin.
                setListening(false);
            }
            return;
        }
        // Answers are written whole; Nagle would only hold back the next one.
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto connection = std::make_unique<Connection>(settings_.parser);
        connection->fd = fd;
        connection->id = nextId_++;
        connection->remoteAddress = addressText(address);
        connection->since = Clock::now();
        epoll_event event{};
        event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        event.data.u64 = connection->id;
        // Adding a socket that already holds data reports it even when edge-triggered, so a
        // request that came before this call is not missed. On failure the count has not been
        // raised yet, so only the descriptor needs closing.
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        ++openConnections_;
        connections_.emplace(connection->id, std::move(connection));
    }
}

// Destroys the Connection, so the reference is dead on return and callers must leave it alone;
// this is why readInput(), flush() and service() report false. Falling below the cap lets this
// loop accept again, while other loops notice in their own sweep.
void ConnectionLoop::closeConnection(Connection& connection) {
    ::close(connection.fd);
    --openConnections_;
    connections_.erase(connection.id);
    if (!listening_ && openConnections_.load() < settings_.maxConnections) {
        setListening(true);
    }
}

bool ConnectionLoop::readInput(Connection& connection) {
    // The cap is tested before each recv, so the buffer can pass it by less than one READ_CHUNK.
    // Stopping there leaves readable set, because no new edge is promised for bytes already in the
    // socket; the next service() call reads on.
    const std::size_t cap =
        settings_.parser.maxHeaderBytes + settings_.parser.maxBodyBytes + DRAIN_LIMIT;
    char buffer[READ_CHUNK];
    while (connection.readable && connection.in.size() < cap) {
        ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            // Dropped bytes are counted, not stored: exactly 64 KiB in total is still accepted,
            // and one byte more closes the connection.
            if (connection.phase == Phase::Draining) {
                connection.drained += static_cast<std::size_t>(got);
                if (connection.drained > DRAIN_LIMIT) {
                    closeConnection(connection);
                    return false;
                }
                continue;
            }
            // The first byte of a request restarts the clock and swaps the idle limit for
            // readTimeout. Later bytes do not extend it, so a slow trickle cannot hold the
            // connection open.
            if (connection.in.empty() && connection.phase == Phase::Reading) {
                connection.since = Clock::now();
            }
            connection.in.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            connection.readable = false;
            // End of input does not close yet: requests already buffered, or one whose answer is
            // pending, can still be answered.
            connection.peerClosed = true;
            if (connection.phase == Phase::Draining) {
                closeConnection(connection);
                return false;
            }
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            connection.readable = false;
        } else if (errno != EINTR) {
            closeConnection(connection);
            return false;
        }
    }
    return true;
}

// Sends from outSent on, so a partial send needs no shifting of the buffer. True means the
// connection still lives, not that everything went out; the caller checks whether out is empty.
bool ConnectionLoop::flush(Connection& connection) {
    while (connection.outSent < connection.out.size()) {
        ssize_t sent = ::send(connection.fd, connection.out.data() + connection.outSent,
                              connection.out.size() - connection.outSent, MSG_NOSIGNAL);
        if (sent > 0) {
            connection.outSent += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            closeConnection(connection);
            return false;
        }
    }
    connection.out.clear();
    connection.outSent = 0;
    return true;
}

// Only queues the answer; service() must run afterwards to send it. The phase returns to Reading
// even for a last answer, since closing together with Reading is what starts the drain once out is
// empty.
void ConnectionLoop::respond(Connection& connection, const HttpResponse& response) {
    bool keepAlive = connection.keepAlive && !response.close;
    if (connection.out.empty()) {
        connection.outputSince = Clock::now();
    }
    response.appendTo(connection.out, keepAlive, connection.headOnly);
    connection.closing = !keepAlive;
    connection.phase = Phase::Reading;
    connection.since = Clock::now();
    connection.parser.reset();
}

// Each round finishes writing, then reads, parses and hands over one request. Nothing more is
// parsed while output is left, so pipelined answers keep their order and out does not pile up
// behind a client that is not reading.
bool ConnectionLoop::service(Connection& connection) {
    for (;;) {
        if (!connection.out.empty()) {
            if (!flush(connection)) {
                return false;
            }
            if (!connection.out.empty()) {
                // The rest goes out on the next EPOLLOUT edge.
                return true;
            }
        }
        if (connection.closing && connection.phase == Phase::Reading) {
            // Lingering close: stop sending, then read and drop what the client still
            // sends, so our answer is not lost to a reset.
            ::shutdown(connection.fd, SHUT_WR);
            connection.phase = Phase::Draining;
            connection.since = Clock::now();
            connection.in.clear();
            if (connection.peerClosed) {
                closeConnection(connection);
                return false;
            }
        }
        if (!readInput(connection)) {
            return false;
        }
        // While Waiting, input is buffered but not parsed; deliver() calls service() again once
        // the answer is there.
        if (connection.phase != Phase::Reading) {
            return true;
        }
        std::size_t consumed = 0;
        if (connection.in.empty() || connection.parser.parse(connection.in, consumed) ==
                                         HttpRequestParser::Status::NeedMore) {
            if (connection.peerClosed) {
                closeConnection(connection);
                return false;
            }
            if (connection.parser.takeContinueWish()) {
                connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
                connection.outputSince = Clock::now();
                continue;
            }
            return true;
        }
        HttpRequest& request = connection.parser.request();
        request.remoteAddress = connection.remoteAddress;
        connection.in.erase(0, consumed);
        ++connection.served;
        // With the default of 1000, the thousandth request brings served to 1000, fails the
        // comparison and is answered with a close, as is one with a rejectStatus.
        connection.keepAlive = request.keepAlive && request.rejectStatus == 0 &&
                               connection.served < settings_.keepAliveMaxRequests;
        connection.headOnly = request.method == "HEAD";
        if (auto response = handler_(request, Reply{mailbox_, connection.id})) {
            respond(connection, *response);
        } else {
            // A reply posted before this line is not lost: the mailbox is emptied by this same
            // thread, in deliver(), after this call has returned.
            connection.phase = Phase::Waiting;
            return true;
        }
    }
}

void ConnectionLoop::deliver() {
    for (auto& delivery : mailbox_->take()) {
        auto found = connections_.find(delivery.connection);
        if (found == connections_.end() || found->second->phase != Phase::Waiting) {
            continue;
        }
        respond(*found->second, delivery.response);
        service(*found->second);
    }
}

// One limit applies at a time, pending output first. With the defaults, an idle connection goes
// after 2 seconds and one holding part of a request after 5. A Waiting connection without output
// has no limit here, since the delay is the handler's and not the client's.
void ConnectionLoop::sweep(Clock::time_point now) {
    // Closing erases from connections_, which would break the iteration, so the late ones are
    // gathered first. The pointers stay good because each Connection has its own unique_ptr.
    std::vector<Connection*> expired;
    for (auto& [id, owned] : connections_) {
        Connection& connection = *owned;
        bool late = false;
        if (!connection.out.empty()) {
            late = now - connection.outputSince > settings_.writeTimeout;
        } else if (connection.phase == Phase::Draining) {
            late = now - connection.since > DRAIN_TIME;
        } else if (connection.phase == Phase::Reading) {
            late = now - connection.since >
                   (connection.in.empty() ? settings_.keepAliveTimeout : settings_.readTimeout);
        }
        if (late) {
            expired.push_back(&connection);
        }
    }
    for (Connection* connection : expired) {
        closeConnection(*connection);
    }
    // Room may have come from a close in another loop, which this one is not told of. This also
    // ends the pause after running out of descriptors.
    if (!listening_ && openConnections_.load() < settings_.maxConnections) {
        setListening(true);
    }
}

} // namespace reactions
