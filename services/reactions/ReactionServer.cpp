// Requests are screened before routing (rate, path, method, media type) so the
// handlers only see well-formed POSTs; every error answer is a small JSON object.
#include "services/reactions/ReactionServer.h"

#include "services/reactions/WorkerPool.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <thread>

namespace reactions {

// Reaches the listening socket, whose backlog the library fixes at 5: a burst of
// connections would otherwise see dropped SYNs and one-second retries.
class ReactionServer::Http : public httplib::Server {
public:
    bool widenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }
};

namespace {

const char* JSON = "application/json";
constexpr std::size_t DISCARD_LIMIT = 64 * 1024;

void answerError(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    std::string body = "{\"error\":\"";
    // Messages are ours and ASCII; quotes are the one character that needs escaping.
    for (char c : message) {
        if (c == '"' || c == '\\') {
            body += '\\';
        }
        body += c;
    }
    body += "\"}";
    res.set_content(body, JSON);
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
    case 503:
        return "store unavailable";
    default:
        return "request failed";
    }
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
    : store_(store), limits_(limits), rateLimiter_(limits.rateLimit),
      http_(std::make_unique<Http>()) {
    // The library takes ownership of the queue it is handed, hence the bare new.
    http_->new_task_queue = [limits] {
        return new WorkerPool(limits.minWorkers, limits.maxWorkers, limits.maxQueuedConnections);
    };
    http_->set_payload_max_length(limits_.maxBodyBytes);
    http_->set_read_timeout(limits_.readTimeoutSeconds, 0);
    http_->set_write_timeout(limits_.writeTimeoutSeconds, 0);
    http_->set_keep_alive_timeout(limits_.keepAliveTimeoutSeconds);
    http_->set_keep_alive_max_count(limits_.keepAliveMaxRequests);
    http_->set_tcp_nodelay(true);
    installRoutes();
}

ReactionServer::~ReactionServer() {
    stop();
}

bool ReactionServer::bind(const std::string& host, int port) {
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        if (port_ <= 0) {
            return false;
        }
    } else if (http_->bind_to_port(host, port)) {
        port_ = port;
    } else {
        return false;
    }
    return http_->widenBacklog(limits_.listenBacklog);
}

bool ReactionServer::run() {
    {
        std::lock_guard lock(runMutex_);
        if (stopEarly_) {
            return true;
        }
        runStarted_ = true;
    }
    bool ok = http_->listen_after_bind();
    runFinished_ = true;
    return ok;
}

void ReactionServer::stop() {
    {
        std::lock_guard lock(runMutex_);
        if (!runStarted_) {
            stopEarly_ = true;
            return;
        }
    }
    while (!http_->is_running() && !runFinished_) {
        std::this_thread::yield();
    }
    http_->stop();
}

httplib::Server::HandlerResponse ReactionServer::screen(const httplib::Request& req,
                                                        httplib::Response& res) {
    using Result = httplib::Server::HandlerResponse;
    if (!rateLimiter_.allow(req.remote_addr, RateLimiter::Clock::now())) {
        res.set_header("Retry-After", "1");
        answerError(res, 429, reasonFor(429));
        return Result::Handled;
    }
    const std::string& path = req.path;
    bool isVotePath = path == "/increment" || path == "/decrement" || path == "/current";
    if (path == "/health") {
        if (req.method != "GET" && req.method != "HEAD") {
            res.set_header("Allow", "GET, HEAD");
            answerError(res, 405, reasonFor(405));
            return Result::Handled;
        }
        return Result::Unhandled;
    }
    if (!isVotePath) {
        answerError(res, 404, reasonFor(404));
        return Result::Handled;
    }
    if (req.method != "POST") {
        res.set_header("Allow", "POST");
        answerError(res, 405, reasonFor(405));
        return Result::Handled;
    }
    // A JSON media type cannot be sent cross-site without a CORS preflight, which this
    // service never grants, so a web page cannot cast votes through a reader's browser.
    if (!isJsonMediaType(req.get_header_value("Content-Type"))) {
        answerError(res, 415, "Content-Type must be application/json");
        return Result::Handled;
    }
    return Result::Unhandled;
}

void ReactionServer::installRoutes() {
    http_->set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return screen(req, res); });
    http_->Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"status\":\"ok\"}", JSON);
    });
    // Bodies are read through a content reader with our own cap: the library limits
    // bodies sent with Content-Length, but would read a chunked one of any size.
    http_->Post("/increment", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
        if (auto body = readBody(req, res, reader)) {
            handleVote(VoteKind::Increment, *body, res);
        }
    });
    http_->Post("/decrement", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
        if (auto body = readBody(req, res, reader)) {
            handleVote(VoteKind::Decrement, *body, res);
        }
    });
    http_->Post("/current", [this](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        if (auto body = readBody(req, res, reader)) {
            handleCurrent(*body, res);
        }
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            answerError(res, res.status, reasonFor(res.status));
        }
    });
    http_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            answerError(res, 500, "internal error");
        });
}

std::optional<std::string> ReactionServer::readBody(const httplib::Request&, httplib::Response& res,
                                                    const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    std::size_t discarded = 0;
    bool complete = reader([&](const char* data, std::size_t length) {
        if (!tooLarge && body.size() + length <= limits_.maxBodyBytes) {
            body.append(data, length);
            return true;
        }
        // A moderately oversized body is read and dropped so the client, still
        // writing, gets its 413 instead of a reset; a huge one is cut off.
        tooLarge = true;
        discarded += length;
        return discarded <= DISCARD_LIMIT;
    });
    if (complete && !tooLarge) {
        return body;
    }
    // The rest of an oversized body is still on the wire: the connection cannot be
    // reused for another request.
    res.set_header("Connection", "close");
    if (tooLarge || res.status == 413) {
        answerError(res, 413, reasonFor(413));
    } else {
        answerError(res, 400, "body could not be read");
    }
    return std::nullopt;
}

void ReactionServer::handleVote(VoteKind kind, const std::string& body, httplib::Response& res) {
    auto parsed = parseVote(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        answerError(res, 400, bad->reason);
        return;
    }
    if (!store_.apply(kind, std::get<Vote>(parsed))) {
        answerError(res, 503, reasonFor(503));
        return;
    }
    res.set_content("{\"ok\":true}", JSON);
}

void ReactionServer::handleCurrent(const std::string& body, httplib::Response& res) {
    auto parsed = parseStoryQuery(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        answerError(res, 400, bad->reason);
        return;
    }
    auto counts = store_.current(std::get<StoryQuery>(parsed).story);
    if (!counts) {
        answerError(res, 503, reasonFor(503));
        return;
    }
    res.set_content(**counts, JSON);
}

} // namespace reactions
