// The reaction service's HTTP layer: the raw bytes of one connection (pipelined
// requests, chunked and sized bodies, broken framing, garbage) through the same
// parser, limits, routing, admission and JSON bodies the service runs, over a store
// kept in memory. Checks what must hold whatever the bytes: every answer is framed
// right, nothing is read after an answer that ends the connection, a vote is counted
// only when it is answered 200, and no count goes below zero.
#include "fuzz/FuzzInput.h"
#include "services/reactions/RequestRouter.h"
#include "services/reactions/StoryCache.h"

#include <boost/beast/core/flat_buffer.hpp>

#include <cstdlib>
#include <map>

namespace {

using namespace reactions;

class MemoryStore : public VoteStore {
public:
    void submit(VoteKind kind, const Vote& vote, VoteDone done) override {
        auto& count = counts_[vote.story][vote.lineValue][static_cast<std::size_t>(vote.emoji)];
        if (kind == VoteKind::Increment) {
            ++count;
        } else if (count > 0) {
            --count;
        }
        ++votes_;
        done(true);
    }
    void current(const std::string& story, CurrentDone done) override {
        const auto& lines = counts_[story];
        done(std::make_shared<const std::string>(
            StoryCache::render(StoryLines(lines.begin(), lines.end()))));
    }
    StoreHealth health() override { return {}; }
    bool forEachLine(const LineVisitor&) override { return true; }

    std::size_t votes() const { return votes_; }
    void checkCounts() const {
        for (const auto& [story, lines] : counts_) {
            for (const auto& [line, counts] : lines) {
                for (auto count : counts) {
                    if (count < 0) {
                        std::abort();
                    }
                }
            }
        }
    }

private:
    std::map<std::string, StoryCounts> counts_;
    std::size_t votes_ = 0;
};

void checkFraming(const std::string& head, const Response& response) {
    if (head.compare(0, 9, "HTTP/1.1 ") != 0 || head.size() < 12 ||
        head.substr(head.size() - 4) != "\r\n\r\n" ||
        head.find("Content-Length: " + std::to_string(response.body ? response.body->size() : 0) +
                  "\r\n") == std::string::npos) {
        std::abort();
    }
}

// Feeds the bytes as the connection does: requests one after another from one
// buffer, the end of input as the peer closing.
void serve(std::string_view bytes, VoteAdmission& admission) {
    MemoryStore store;
    RateLimiter unlimited(0);
    RequestRouter router(store, admission, unlimited, nullptr);
    RequestLimits limits;
    boost::beast::flat_buffer buffer(limits.maxHeaderBytes + limits.maxBodyBytes + 8 * 1024);
    std::size_t fed = 0;
    std::size_t accepted = 0;
    for (;;) {
        RequestParser parser(limits);
        boost::beast::error_code error;
        while (!parser.is_done()) {
            if (buffer.size() == 0 || error == boost::beast::http::error::need_more) {
                if (fed == bytes.size()) {
                    // The peer closing between requests is a clean end; inside one,
                    // the parser says whether the message could end there.
                    if (parser.got_some()) {
                        parser.put_eof(error);
                    } else {
                        error = boost::beast::http::error::end_of_stream;
                    }
                    break;
                }
                // Arrives in pieces, as from a socket, bounded by the buffer as there.
                std::size_t piece = std::min<std::size_t>(
                    {bytes.size() - fed, 1 + bytes[fed] % 97u, buffer.max_size() - buffer.size()});
                if (piece == 0) {
                    error = boost::beast::http::error::buffer_overflow;
                    break;
                }
                auto space = buffer.prepare(piece);
                std::memcpy(space.data(), bytes.data() + fed, piece);
                buffer.commit(piece);
                fed += piece;
            }
            error = {};
            buffer.consume(parser.put(buffer.data(), error));
            if (error && error != boost::beast::http::error::need_more) {
                break;
            }
        }
        ParseFailure failure = RequestParser::classify(error);
        if (failure == ParseFailure::Closed) {
            break;
        }
        Response response;
        bool answered = false;
        if (failure != ParseFailure::None) {
            response = RequestRouter::failure(failure);
            answered = true;
        } else {
            router.route(parser, "198.51.100.1", [&](Response r) {
                if (answered) {
                    std::abort();
                }
                response = std::move(r);
                answered = true;
            });
            accepted += response.status == 200 &&
                        (parser.path() == "/increment" || parser.path() == "/decrement");
        }
        if (!answered) {
            std::abort();
        }
        bool keepAlive = failure == ParseFailure::None && parser.keep_alive();
        checkFraming(responseHead(response, keepAlive), response);
        if (failure != ParseFailure::None && !response.close) {
            std::abort();
        }
        // After an answer that ends the connection nothing more is parsed.
        if (!keepAlive || response.close) {
            break;
        }
    }
    if (store.votes() != accepted) {
        std::abort();
    }
    store.checkCounts();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = fuzz::asText(data, size);
    // Without content, under small caps; and with content naming two lines.
    VoteAdmission capped(VoteAdmission::Caps{2, 3});
    serve(bytes, capped);
    VoteAdmission content(StoryLineSet{{"s", {1, -7}}});
    serve(bytes, content);
    return 0;
}
