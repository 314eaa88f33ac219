// The request parser on whole and split input: what it accepts, what it refuses with
// which status, and where one request ends so the next can follow on the connection.
#include "services/reactions/HttpRequestParser.h"

#include <gtest/gtest.h>

#include <string>

namespace reactions {
namespace {

using Status = HttpRequestParser::Status;

// One row of the table test below. A rejectStatus of 0 means the request must be accepted;
// anything else is the HTTP status it must be refused with. In refused rows path and body are
// fillers that the loop doesn't compare, while keepAlive is compared in both kinds.
struct ParseCase {
    const char* name;
    std::string input;
    int rejectStatus;
    const char* path;
    const char* body;
    bool keepAlive;
};

// Limits small enough for short literals to cross. A body of 17 bytes is one over, whether
// announced by Content-Length or summed from chunks of 9 and 8, and a slash with 64 letters makes
// a target of 65.
HttpRequestParser::Limits smallLimits() {
    HttpRequestParser::Limits limits;
    limits.maxBodyBytes = 16;
    limits.maxTargetBytes = 64;
    limits.maxHeaderBytes = 256;
    return limits;
}

TEST(HttpRequestParser, ReadsOrRefusesEachRequest) {
    // Ends after a complete header line but without the blank line, so each row can add headers
    // and must end the header block itself. The long_headers row leaves it open on purpose: the
    // refusal has to come before the headers are finished.
    const std::string post = "POST /increment HTTP/1.1\r\nHost: x\r\n";
    const ParseCase cases[] = {
        {"sized", post + "Content-Length: 5\r\n\r\nhello", 0, "/increment", "hello", true},
        {"query_dropped", "GET /health?x=1 HTTP/1.1\r\n\r\n", 0, "/health", "", true},
        {"leading_blank_lines", "\r\n\r\nGET /health HTTP/1.1\r\n\r\n", 0, "/health", "", true},
        {"http10_closes", "GET /health HTTP/1.0\r\n\r\n", 0, "/health", "", false},
        {"http10_keep_alive", "GET /health HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", 0,
         "/health", "", true},
        {"connection_close", post + "Connection: keep-alive, close\r\n\r\n", 0, "/increment", "",
         false},
        {"chunked",
         post + "Transfer-Encoding: chunked\r\n\r\n3;ext=1\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n", 0,
         "/increment", "hello", true},
        {"chunked_trailers",
         post + "Transfer-Encoding: Chunked\r\n\r\n1\r\nh\r\n0\r\nX-T: 1\r\n\r\n", 0, "/increment",
         "h", true},
        {"sized_too_large", post + "Content-Length: 17\r\n\r\n", 413, "", "", false},
        {"chunked_too_large",
         post + "Transfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n8\r\n12345678\r\n", 413, "",
         "", false},
        {"length_and_chunked", post + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
         400, "", "", false},
        {"lengths_disagree", post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400, "", "",
         false},
        {"length_not_a_number", post + "Content-Length: 1x\r\n\r\n", 400, "", "", false},
        {"length_negative", post + "Content-Length: -1\r\n\r\n", 400, "", "", false},
        {"other_coding", post + "Transfer-Encoding: gzip\r\n\r\n", 501, "", "", false},
        {"chunked_twice", post + "Transfer-Encoding: chunked, chunked\r\n\r\n", 501, "", "", false},
        {"bad_chunk_size", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400, "", "", false},
        {"chunk_without_crlf", post + "Transfer-Encoding: chunked\r\n\r\n1\r\nhX\r\n", 400, "", "",
         false},
        {"header_without_colon", post + "Broken\r\n\r\n", 400, "", "", false},
        {"folded_header", post + "X: a\r\n b\r\n\r\n", 400, "", "", false},
        {"no_version", "GET /health\r\n\r\n", 400, "", "", false},
        {"http2_preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400, "", "", false},
        {"long_target", "GET /" + std::string(64, 'a') + " HTTP/1.1\r\n\r\n", 414, "", "", false},
        {"long_target_unfinished", "GET /" + std::string(300, 'a'), 414, "", "", false},
        {"long_headers", post + "X: " + std::string(300, 'a'), 431, "", "", false},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so a refusal or a half-read body can't carry over into the
        // next one.
        HttpRequestParser parser(smallLimits());
        std::size_t consumed = 0;
        // A refused request is Complete as well; the refusal shows only in rejectStatus. NeedMore
        // here would mean the parser still waits for input, which matters for the rows that are
        // cut off, such as long_target_unfinished.
        ASSERT_EQ(parser.parse(c.input, consumed), Status::Complete) << c.name;
        const HttpRequest& request = parser.request();
        EXPECT_EQ(request.rejectStatus, c.rejectStatus) << c.name;
        EXPECT_EQ(request.keepAlive, c.keepAlive) << c.name;
        if (c.rejectStatus == 0) {
            EXPECT_EQ(request.path, c.path) << c.name;
            EXPECT_EQ(request.body, c.body) << c.name;
            // Blank lines before the request, chunk framing and trailers count as consumed too, so
            // nothing of them is left in front of a following request.
            EXPECT_EQ(consumed, c.input.size()) << c.name;
        }
    }
}

TEST(HttpRequestParser, SplitInputGivesTheSameRequestAndLeavesTheNextOne) {
    const std::string first = "POST /increment HTTP/1.1\r\ncontent-type: application/json\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n1\r\ne\r\n0\r\n\r\n";
    const std::string second = "POST /current HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}";
    const std::string wire = first + second;
    HttpRequestParser parser(smallLimits());
    std::size_t consumed = 0;
    std::size_t fed = 1;
    // One more byte each time, as a slow client would send them.
    while (parser.parse(std::string_view(wire).substr(0, fed), consumed) == Status::NeedMore) {
        // substr clamps a length beyond the end, so without this check a parser that never
        // completes would keep the loop running forever.
        ASSERT_LT(fed, wire.size());
        ++fed;
    }
    // The request completes on its very last byte: not earlier, with the closing CRLF unread, and
    // not later, by waiting for bytes of the second request.
    EXPECT_EQ(fed, first.size());
    EXPECT_EQ(consumed, first.size());
    // Chunks of 4 and 1 bytes joined, without their size lines. Each call got the whole prefix
    // again, so a chunk appended twice would show up here.
    EXPECT_EQ(parser.request().body, "abcde");
    EXPECT_EQ(parser.request().contentType, "application/json");

    parser.reset();
    // Has to come before the next parse, which overwrites consumed. From here on offsets count
    // from the start of rest, hence the comparison with second.size() alone.
    std::string rest = wire.substr(consumed);
    ASSERT_EQ(parser.parse(rest, consumed), Status::Complete);
    EXPECT_EQ(parser.request().path, "/current");
    EXPECT_EQ(parser.request().body, "{}");
    EXPECT_EQ(consumed, second.size());
}

TEST(HttpRequestParser, AsksForContinueOnceTheHeadersAreIn) {
    HttpRequestParser parser(smallLimits());
    std::string wire =
        "POST /increment HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n";
    std::size_t consumed = 0;
    // The header block is complete but the 2 announced body bytes are missing, the state in which
    // a client that sent Expect waits for an answer before it goes on.
    ASSERT_EQ(parser.parse(wire, consumed), Status::NeedMore);
    EXPECT_TRUE(parser.takeContinueWish());
    // Taking the wish clears it, so a caller that asks after every read sends the interim reply
    // once.
    EXPECT_FALSE(parser.takeContinueWish());
    // The body is added behind the headers already parsed, and the parser gets the full text
    // again, in a buffer the append may have moved.
    wire += "{}";
    ASSERT_EQ(parser.parse(wire, consumed), Status::Complete);
    EXPECT_EQ(parser.request().body, "{}");
}

} // namespace
} // namespace reactions
