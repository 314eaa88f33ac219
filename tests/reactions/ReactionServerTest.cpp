// The service over HTTP in-process: status codes, JSON errors, the "/current" shape,
// counts that never go negative, and counts that outlive the process's store.
#include "tests/reactions/TestServer.h"

#include <rapidjson/document.h>

namespace reactions {
namespace {

using test::JSON_TYPE;
using test::TestServer;
using test::voteBody;

// One row of the request table. contentType is null in the GET and DELETE rows, whose branches
// below never read it; name only labels failures.
struct HttpCase {
    const char* name;
    const char* method;
    const char* path;
    const char* contentType;
    std::string body;
    int status;
};

TEST(ReactionServer, AnswersEachRequestWithTheRightStatusAndJson) {
    TestServer server;
    const std::string vote = voteBody("lantern_path", 12, 3);
    // The bad rows differ from a good one in a single respect where possible. The oversized row
    // puts 4097 spaces before a valid vote: leading spaces are legal JSON, so its length alone has
    // to earn the 413.
    const HttpCase cases[] = {
        {"increment", "POST", "/increment", JSON_TYPE, vote, 200},
        {"decrement", "POST", "/decrement", JSON_TYPE, vote, 200},
        {"current", "POST", "/current", JSON_TYPE, R"({"story":"lantern_path"})", 200},
        {"health", "GET", "/health", nullptr, "", 200},
        {"plain_json_type", "POST", "/increment", "application/json", vote, 200},
        {"bad_body", "POST", "/increment", JSON_TYPE, R"({"story":"x"})", 400},
        {"not_json", "POST", "/current", JSON_TYPE, "story=x", 400},
        {"form_type", "POST", "/increment", "application/x-www-form-urlencoded", vote, 415},
        {"text_type", "POST", "/current", "text/plain", R"({"story":"x"})", 415},
        {"too_large", "POST", "/increment", JSON_TYPE, std::string(4097, ' ') + vote, 413},
        {"unknown_path", "POST", "/votes", JSON_TYPE, vote, 404},
        {"unknown_get", "GET", "/", nullptr, "", 404},
        {"get_vote", "GET", "/increment", nullptr, "", 405},
        {"put_current", "PUT", "/current", JSON_TYPE, R"({"story":"x"})", 405},
        {"delete_vote", "DELETE", "/decrement", nullptr, "", 405},
        {"post_health", "POST", "/health", JSON_TYPE, "{}", 405},
    };
    for (const auto& c : cases) {
        // Each row gets its own client, so a connection closed after an error such as 413 can't
        // spoil the next row.
        auto cli = server.client();
        // The lambda is called on the spot and picks the client call by method name; a name it
        // doesn't test for falls through to POST.
        httplib::Result res = [&] {
            std::string method = c.method;
            if (method == "GET") {
                return cli.Get(c.path);
            }
            if (method == "DELETE") {
                return cli.Delete(c.path);
            }
            if (method == "PUT") {
                return cli.Put(c.path, c.body, c.contentType);
            }
            return cli.Post(c.path, c.body, c.contentType);
        }();
        // A Result is false when no response came back at all, and res-> below would then have
        // nothing to point at, so this must be an ASSERT.
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << c.name;
        rapidjson::Document doc;
        doc.Parse(res->body.c_str());
        ASSERT_TRUE(doc.IsObject()) << c.name << ": " << res->body;
        // Checks both directions: an error reply must carry "error", and a 200 must not.
        EXPECT_EQ(doc.HasMember("error"), c.status != 200) << c.name << ": " << res->body;
    }
}

TEST(ReactionServer, ChunkedBodiesAreCappedLikeSizedOnes) {
    TestServer server;
    auto sendChunked = [&](std::string body) {
        auto cli = server.client();
        // Post with a content provider and no length sends the body chunked, without a
        // Content-Length. The server can't refuse it from the headers and has to count bytes as
        // they arrive.
        return cli.Post(
            "/increment",
            [body](std::size_t offset, httplib::DataSink& sink) {
                // 512-byte chunks, then the end marker.
                if (offset < body.size()) {
                    // The provider is called again with the offset reached so far, so each call
                    // sends the next piece. The min keeps the last one inside the body: with 700
                    // bytes the pieces would be 512 and 188.
                    sink.write(body.data() + offset,
                               std::min<std::size_t>(512, body.size() - offset));
                } else {
                    // Without done() the client would go on asking for more data and the request
                    // would never end.
                    sink.done();
                }
                return true;
            },
            JSON_TYPE);
    };
    auto small = sendChunked(voteBody("chunked", 1, 1));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
    auto large = sendChunked(std::string(8 * 1024, ' ') + voteBody("chunked", 1, 1));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    // One vote in slot 1 shows that the small body was counted and that the vote at the end of the
    // refused one was not.
    EXPECT_EQ(server.current("chunked"), R"({"json":{"1":[0,1,0,0,0]}})");
}

TEST(ReactionServer, CurrentListsEveryLineOfTheStoryOnly) {
    TestServer server;
    EXPECT_EQ(server.current("lantern_path"), R"({"json":{}})");
    for (auto [line, emoji] : {std::pair{12, 3}, {12, 3}, {12, 0}, {7, 4}}) {
        ASSERT_EQ(server.post("/increment", voteBody("lantern_path", line, emoji))->status, 200);
    }
    ASSERT_EQ(server.post("/increment", voteBody("other", 12, 1))->status, 200);
    EXPECT_EQ(server.current("lantern_path"), R"({"json":{"7":[0,0,0,0,1],"12":[1,0,0,2,0]}})");
    EXPECT_EQ(server.current("other"), R"({"json":{"12":[0,1,0,0,0]}})");
}

TEST(ReactionServer, CountsNeverGoBelowZero) {
    TestServer server;
    // Decrements of a line never voted on, and more decrements than increments.
    ASSERT_EQ(server.post("/decrement", voteBody("s", 1, 2))->status, 200);
    // The count goes 0, 1, then 0 through all three decrements, then 1. If it could drop below
    // zero the same votes would end at -2.
    ASSERT_EQ(server.post("/increment", voteBody("s", 1, 2))->status, 200);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(server.post("/decrement", voteBody("s", 1, 2))->status, 200);
    }
    ASSERT_EQ(server.post("/increment", voteBody("s", 1, 2))->status, 200);
    EXPECT_EQ(server.current("s"), R"({"json":{"1":[0,0,1,0,0]}})");
}

TEST(ReactionServer, CachedCountsFollowWritesAndMatchTheFile) {
    test::TempDir dir;
    {
        // The directory is declared outside this block, so the data stays when the server is
        // destroyed at the closing brace, before the second server opens the same directory.
        TestServer server(test::unlimited(), &dir);
        EXPECT_EQ(server.current("s"), R"({"json":{}})") << "loads the story into the cache";
        ASSERT_EQ(server.post("/increment", voteBody("s", 3, 1))->status, 200);
        EXPECT_EQ(server.current("s"), R"({"json":{"3":[0,1,0,0,0]}})");
        // Up to 2 and back to 1, so the cached body has to follow a decrement as well as
        // increments.
        ASSERT_EQ(server.post("/increment", voteBody("s", 3, 1))->status, 200);
        ASSERT_EQ(server.post("/decrement", voteBody("s", 3, 1))->status, 200);
        // 2147483647 is the largest 32-bit signed integer, so the highest such line number must
        // survive the cache, the store and the JSON unchanged.
        ASSERT_EQ(server.post("/increment", voteBody("s", 2147483647, 4))->status, 200);
        EXPECT_EQ(server.current("s"), R"({"json":{"3":[0,1,0,0,0],"2147483647":[0,0,0,0,1]}})");
    }
    TestServer reopened(test::unlimited(), &dir);
    // This server starts with nothing cached, so the same text as before means that the stored
    // counts agree with those the cache had been answering from.
    EXPECT_EQ(reopened.current("s"), R"({"json":{"3":[0,1,0,0,0],"2147483647":[0,0,0,0,1]}})");
}

TEST(ReactionServer, ManyStoriesOverflowTheCacheWithoutLosingCounts) {
    // The test server caches 64 stories; 100 stories force evictions and reloads.
    TestServer server;
    for (int i = 0; i < 100; ++i) {
        std::string story = "s" + std::to_string(i);
        // Reading before voting brings the story into the cache, so the vote falls on a cached
        // story that later ones push out.
        ASSERT_EQ(server.current(story), R"({"json":{}})");
        ASSERT_EQ(server.post("/increment", voteBody(story, i, i % 5))->status, 200);
    }
    for (int i = 0; i < 100; ++i) {
        std::string counts = "[0,0,0,0,0]";
        // The five digits sit at positions 1, 3, 5, 7 and 9 of the string. For i = 7 the emoji is
        // 2, so position 5, the third count, becomes 1.
        counts[1 + 2 * (i % 5)] = '1';
        EXPECT_EQ(server.current("s" + std::to_string(i)),
                  "{\"json\":{\"" + std::to_string(i) + "\":" + counts + "}}");
    }
}

TEST(ReactionServer, RateLimitAnswers429PerClient) {
    auto limits = test::unlimited();
    limits.rateLimit = 1;
    TestServer server(limits);
    int limited = 0;
    for (int i = 0; i < 5; ++i) {
        // /health is limited like the vote paths, and asking for a client anew each time must not
        // earn a fresh allowance.
        auto res = server.client().Get("/health");
        ASSERT_TRUE(res);
        limited += res->status == 429 ? 1 : 0;
    }
    // With a burst of one, the first request passes and four are refused if the loop takes under a
    // second. Asking for three leaves room for one token to return on a slow machine.
    EXPECT_GE(limited, 3);
}

} // namespace
} // namespace reactions
