// Many clients at once: every acknowledged vote is counted exactly once, and racing
// decrements never take a count below zero.
#include "tests/reactions/TestServer.h"

#include <atomic>
#include <vector>

namespace reactions {
namespace {

using test::TestServer;
using test::voteBody;

// Runs many client threads against one in-process server and compares the final counts with
// numbers worked out beforehand. Threads do not assert; the first test tallies failures in an
// atomic, and the main thread judges the outcome after joining them. Both tests read the story
// once the clients are done, so no vote is still under way.
TEST(Concurrency, IncrementsFromManyClientsAddUpExactly) {
    TestServer server;
    constexpr int CLIENTS = 32;
    constexpr int VOTES = 50;
    std::atomic<int> failures = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            auto cli = server.client();
            // Even clients reuse one connection, odd ones open a new one for each request.
            cli.set_keep_alive(c % 2 == 0);
            for (int v = 0; v < VOTES; ++v) {
                // Lines 0..3, emoji by client: every (line, emoji) gets a known share.
                auto res = cli.Post("/increment", voteBody("crowd", v % 4, c % 5), test::JSON_TYPE);
                if (!res || res->status != 200) {
                    ++failures;
                }
                // Five reads per client, at votes 0, 10, 20, 30 and 40, mix with the writes; their
                // answers are not checked.
                if (v % 10 == 0) {
                    cli.Post("/current", R"({"story":"crowd"})", test::JSON_TYPE);
                }
            }
        });
    }
    for (auto& t : clients) {
        t.join();
    }
    ASSERT_EQ(failures, 0);
    // 50 votes over 4 lines: lines 0 and 1 get 13 each, lines 2 and 3 get 12.
    auto expected = [&](int votesOnLine) {
        std::string s = "[";
        for (int e = 0; e < 5; ++e) {
            // 32 clients over 5 emoji leave a remainder of 2, so emoji 0 and 1 have 7 clients and
            // the others 6. With 13 votes each that gives [91,91,78,78,78].
            int clientsWithEmoji = CLIENTS / 5 + (e < CLIENTS % 5 ? 1 : 0);
            s += (e ? "," : "") + std::to_string(clientsWithEmoji * votesOnLine);
        }
        return s + "]";
    };
    EXPECT_EQ(server.current("crowd"), "{\"json\":{\"0\":" + expected(13) +
                                           ",\"1\":" + expected(13) + ",\"2\":" + expected(12) +
                                           ",\"3\":" + expected(12) + "}}");
}

// Sixteen clients send 80 decrements against 20 votes, so 60 find nothing to take. The line stays
// in the answer with zeros.
TEST(Concurrency, RacingDecrementsStopAtZero) {
    TestServer server;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(server.post("/increment", voteBody("race", 1, 0))->status, 200);
    }
    std::vector<std::thread> clients;
    for (int c = 0; c < 16; ++c) {
        clients.emplace_back([&] {
            auto cli = server.client();
            for (int v = 0; v < 5; ++v) {
                cli.Post("/decrement", voteBody("race", 1, 0), test::JSON_TYPE);
            }
        });
    }
    for (auto& t : clients) {
        t.join();
    }
    EXPECT_EQ(server.current("race"), R"({"json":{"1":[0,0,0,0,0]}})");
}

} // namespace
} // namespace reactions
