// Every answer is a small JSON object; errors carry {"error": reason}. A vote is
// answered only from the store's report, so a 200 means the vote is committed.
#include "services/reactions/RequestRouter.h"

#include <algorithm>
#include <cctype>

namespace reactions {
namespace {

// Compares only the part before the first ';', with trailing blanks cut and case folded, so
// "Application/JSON ; charset=utf-8" becomes "application/json" and matches. An absent
// Content-Type arrives as an empty string and fails.
bool isJsonMediaType(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) {
        type.pop_back();
    }
    // The cast target is unsigned char because std::tolower is undefined for negative values,
    // which a plain char gives for bytes above 127.
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type == "application/json";
}

// Meant for refusals only: callers handle Accepted first, since here it would fall into the
// default and give 422.
int statusFor(VoteAdmission::Verdict verdict) {
    switch (verdict) {
    case VoteAdmission::Verdict::UnknownStory:
    case VoteAdmission::Verdict::UnknownLine:
        return 404;
    default:
        return 422;
    }
}

// The line is appended as it stands, so it must bring its own "\r\n" to stay apart from the next
// header.
Response withHeader(Response response, const char* line) {
    response.headers += line;
    return response;
}

} // namespace

// None and Closed have no case of their own and would get the 400, so a caller that wants silence
// for Closed has to decide that before calling.
Response RequestRouter::failure(ParseFailure failure) {
    Response response;
    switch (failure) {
    case ParseFailure::HeaderTooLarge:
        response = errorResponse(431, "header block too large");
        break;
    case ParseFailure::BodyTooLarge:
        response = errorResponse(413, "body too large");
        break;
    default:
        response = errorResponse(400, "malformed request");
        break;
    }
    // After a failed parse the start of the next request in the stream is unknown, so the
    // connection cannot be reused.
    response.close = true;
    return response;
}

// The checks run from cheap to costly, and each one that fails replies and returns, which keeps
// the reply to a single call. `client` is the key of the rate limit, not necessarily the peer's
// address.
void RequestRouter::route(const RequestParser& request, const std::string& client, Reply reply) {
    if (metrics_) {
        // Wrapped before the first check so that refusals, 429 included, are counted too. The path
        // is copied because the reply may run on the store's thread after the request is gone. The
        // status is read before the response is moved on.
        reply = [metrics = metrics_, path = request.path(),
                 reply = std::move(reply)](Response response) {
            metrics->countRequest(path, response.status);
            reply(std::move(response));
        };
    }
    if (!rateLimiter_.allow(client, RateLimiter::Clock::now())) {
        return reply(withHeader(errorResponse(429, "too many requests"), "Retry-After: 1\r\n"));
    }
    const std::string& path = request.path();
    const std::string& method = request.method();
    if (path == "/health") {
        if (method != "GET" && method != "HEAD") {
            return reply(
                withHeader(errorResponse(405, "method not allowed"), "Allow: GET, HEAD\r\n"));
        }
        StoreHealth health = store_.health();
        if (!health.ok) {
            return reply(errorResponse(503, "store cannot commit: " + health.reason));
        }
        return reply(jsonResponse(200, "{\"status\":\"ok\"}"));
    }
    // Without metrics this path falls through to the 404 below, like an unknown one.
    if (path == "/metrics" && metrics_) {
        if (method != "GET" && method != "HEAD") {
            return reply(
                withHeader(errorResponse(405, "method not allowed"), "Allow: GET, HEAD\r\n"));
        }
        Response response = jsonResponse(200, metrics_->render());
        response.contentType = "text/plain; version=0.0.4";
        return reply(std::move(response));
    }
    // Unknown paths are sorted out before the method is looked at, so GET "/nothing" gives 404
    // while GET "/current" gives 405.
    bool isVote = path == "/increment" || path == "/decrement";
    if (!isVote && path != "/current") {
        return reply(errorResponse(404, "not found"));
    }
    if (method != "POST") {
        return reply(withHeader(errorResponse(405, "method not allowed"), "Allow: POST\r\n"));
    }
    // A JSON media type cannot be sent cross-site without a CORS preflight, which this
    // service never grants, so a web page cannot cast votes through a reader's browser.
    if (!isJsonMediaType(request.contentType())) {
        return reply(errorResponse(415, "Content-Type must be application/json"));
    }
    if (isVote) {
        vote(path == "/increment" ? VoteKind::Increment : VoteKind::Decrement, request.body(),
             std::move(reply));
    } else {
        current(request.body(), std::move(reply));
    }
}

// Parsing and admission finish before the store is involved, so a malformed or refused vote is
// answered inline and never submitted.
void RequestRouter::vote(VoteKind kind, const std::string& body, Reply reply) {
    auto parsed = parseVote(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        return reply(errorResponse(400, bad->reason));
    }
    const Vote& vote = std::get<Vote>(parsed);
    auto verdict = admission_.admit(kind, vote);
    if (verdict != VoteAdmission::Verdict::Accepted) {
        return reply(errorResponse(statusFor(verdict), VoteAdmission::describe(verdict)));
    }
    // The callback may outlive this call, so it captures the reply alone and nothing that refers
    // to `body` or `parsed`. The reply can be moved here because the early returns above no longer
    // need it.
    store_.submit(kind, vote, [reply = std::move(reply)](bool committed) {
        reply(committed ? jsonResponse(200, "{\"ok\":true}")
                        : errorResponse(503, "the vote could not be stored"));
    });
}

void RequestRouter::current(const std::string& body, Reply reply) {
    auto parsed = parseStoryQuery(body);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        return reply(errorResponse(400, bad->reason));
    }
    const std::string& story = std::get<StoryQuery>(parsed).story;
    auto verdict = admission_.admitStory(story);
    if (verdict != VoteAdmission::Verdict::Accepted) {
        return reply(errorResponse(statusFor(verdict), VoteAdmission::describe(verdict)));
    }
    // A null pointer signals a failed read and becomes a 503. Otherwise the response shares
    // ownership of the text instead of copying it, and its status and content type stay at
    // Response's defaults.
    store_.current(story, [reply = std::move(reply)](std::shared_ptr<const std::string> counts) {
        if (!counts) {
            return reply(errorResponse(503, "the counts could not be read"));
        }
        Response response;
        response.body = std::move(counts);
        reply(std::move(response));
    });
}

} // namespace reactions
