// Requests are screened before routing (rate, path, method, media type) so the
// handlers only see well-formed POSTs; every answer, errors included, is JSON.
#include "services/reactions/ReactionServer.h"

#include <netdb.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <thread>

namespace reactions {
namespace {

const char* JSON = "application/json";

HttpResponse errorResponse(int status, const std::string& message) {
    std::string body = "{\"error\":\"";
    // Messages are ours and ASCII; quotes are the one character that needs escaping.
    for (char c : message) {
        if (c == '"' || c == '\\') {
            body += '\\';
        }
        body += c;
    }
    body += "\"}";
    return HttpResponse::json(status, std::move(body));
}

const char* reasonFor(int status) {
    switch (status) {
    case 400:
        return "bad request";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 413:
        return "body too large";
    case 414:
        return "URI too long";
    case 429:
        return "too many requests";
    case 431:
        return "headers too large";
    case 501:
        return "transfer coding not supported";
    case 503:
        return "store unavailable";
    default:
        return "request failed";
    }
}

HttpResponse errorResponse(int status) {
    return errorResponse(status, reasonFor(status));
}

HttpResponse withHeader(HttpResponse response, const char* name, const char* value) {
    response.headers.emplace_back(name, value);
    return response;
}

bool isJsonMediaType(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && type.back() == ' ') {
        type.pop_back();
    }
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type == JSON;
}

} // namespace

ReactionServer::ReactionServer(CountStore& store, const ServerLimits& limits)
    : store_(store), limits_(limits), rateLimiter_(limits.rateLimit) {}

ReactionServer::~ReactionServer() {
    stop();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
}

bool ReactionServer::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    for (addrinfo* at = found; at && listenFd_ < 0; at = at->ai_next) {
        int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          at->ai_protocol);
        if (fd < 0) {
            continue;
        }
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) == 0 &&
            ::listen(fd, limits_.listenBacklog) == 0) {
            listenFd_ = fd;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) {
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = bound.ss_family == AF_INET6
                ? ntohs(reinterpret_cast<const sockaddr_in6&>(bound).sin6_port)
                : ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port);
    return true;
}

std::size_t ReactionServer::loopCount() const {
    if (limits_.ioThreads > 0) {
        return limits_.ioThreads;
    }
    // The CPUs we may run on (taskset), not the machine's: more loops than that only
    // take turns on the same cores.
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
        return std::clamp<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&cpus)), 1, 16);
    }
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
}

bool ReactionServer::run() {
    ConnectionLoop::Settings settings;
    settings.parser.maxBodyBytes = limits_.maxBodyBytes;
    settings.readTimeout = std::chrono::seconds(limits_.readTimeoutSeconds);
    settings.writeTimeout = std::chrono::seconds(limits_.writeTimeoutSeconds);
    settings.keepAliveTimeout = std::chrono::seconds(limits_.keepAliveTimeoutSeconds);
    settings.keepAliveMaxRequests = std::max<std::size_t>(limits_.keepAliveMaxRequests, 1);
    settings.maxConnections = std::max<std::size_t>(limits_.maxConnections, 1);
    auto handler = [this](HttpRequest& request, const Reply& reply) {
        return handle(request, reply);
    };
    {
        std::lock_guard lock(runMutex_);
        if (stopped_) {
            return true;
        }
        if (listenFd_ < 0) {
            return false;
        }
        for (std::size_t i = loopCount(); i > 0; --i) {
            loops_.push_back(
                std::make_unique<ConnectionLoop>(listenFd_, settings, handler, openConnections_));
            if (!loops_.back()->valid()) {
                loops_.clear();
                return false;
            }
        }
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < loops_.size(); ++i) {
        threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
    }
    loops_[0]->run();
    for (auto& thread : threads) {
        thread.join();
    }
    std::lock_guard lock(runMutex_);
    loops_.clear();
    return true;
}

void ReactionServer::stop() {
    std::lock_guard lock(runMutex_);
    stopped_ = true;
    for (auto& loop : loops_) {
        loop->stop();
    }
}

std::optional<HttpResponse> ReactionServer::screen(const HttpRequest& request) {
    if (!rateLimiter_.allow(request.remoteAddress, RateLimiter::Clock::now())) {
        return withHeader(errorResponse(429), "Retry-After", "1");
    }
    if (request.rejectStatus != 0) {
        return errorResponse(request.rejectStatus);
    }
    const std::string& path = request.path;
    if (path == "/health") {
        if (request.method != "GET" && request.method != "HEAD") {
            return withHeader(errorResponse(405), "Allow", "GET, HEAD");
        }
        return std::nullopt;
    }
    if (path != "/increment" && path != "/decrement" && path != "/current") {
        return errorResponse(404);
    }
    if (request.method != "POST") {
        return withHeader(errorResponse(405), "Allow", "POST");
    }
    // A JSON media type cannot be sent cross-site without a CORS preflight, which this
    // service never grants, so a web page cannot cast votes through a reader's browser.
    if (!isJsonMediaType(request.contentType)) {
        return errorResponse(415, "Content-Type must be application/json");
    }
    return std::nullopt;
}

std::optional<HttpResponse> ReactionServer::handle(HttpRequest& request, const Reply& reply) {
    if (auto refused = screen(request)) {
        return refused;
    }
    if (request.path == "/health") {
        return HttpResponse::json(200, "{\"status\":\"ok\"}");
    }
    if (request.path == "/current") {
        return handleCurrent(request, reply);
    }
    return handleVote(request.path == "/increment" ? VoteKind::Increment : VoteKind::Decrement,
                      request, reply);
}

std::optional<HttpResponse> ReactionServer::handleVote(VoteKind kind, const HttpRequest& request,
                                                       const Reply& reply) {
    auto parsed = parseVote(request.body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        return errorResponse(400, bad->reason);
    }
    store_.submit(kind, std::get<Vote>(parsed), [reply](bool committed) {
        reply.send(committed ? HttpResponse::json(200, "{\"ok\":true}") : errorResponse(503));
    });
    return std::nullopt;
}

std::optional<HttpResponse> ReactionServer::handleCurrent(const HttpRequest& request,
                                                          const Reply& reply) {
    auto parsed = parseStoryQuery(request.body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        return errorResponse(400, bad->reason);
    }
    const std::string& story = std::get<StoryQuery>(parsed).story;
    if (auto body = store_.cachedCurrent(story)) {
        return HttpResponse::json(200, *body);
    }
    store_.load(story, [reply](std::shared_ptr<const std::string> body) {
        reply.send(body ? HttpResponse::json(200, *body) : errorResponse(503));
    });
    return std::nullopt;
}

} // namespace reactions
