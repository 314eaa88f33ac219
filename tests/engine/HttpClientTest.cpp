// The HTTP client against a real server on a loopback port: what is sent, what
// comes back, ordering, failures, and completions whose owner is gone.
#include "engine/platform/HttpClient.h"

#include "engine/base/MainQueue.h"
#include "engine/base/Ref.h"
#include "engine/base/WeakCallback.h"
#include "engine/platform/EffectsLog.h"
#include "tests/engine/HttpTestServer.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

using namespace engine;

namespace {

// Sends real requests from the client's worker to a server on the loopback address and checks both
// ends: what the server recorded and what the completion received. A test installs its handlers,
// starts the server, posts, waits for the client to be idle and then drains the main queue, which
// is when completions run. Completions write to locals by reference, so they must be delivered or
// cleared before those locals are used no more. The effects log is captured to check the lines
// written for a request and its answer.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::instance().clear();
        EffectsLog::instance().reset();
        EffectsLog::instance().captureForTesting(true);
        server.post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            // A status other than the usual 200 shows that the client passes on what the server
            // sent.
            response.status = 201;
            response.set_content("got:" + request.body, "text/plain");
        });
    }
    void TearDown() override {
        // The client is shut down while the server can still answer, and the main queue is cleared
        // last so that completions left by either step don't reach the next test.
        client.shutdown();
        server.stop();
        MainQueue::instance().clear();
        EffectsLog::instance().reset();
    }

    // Waits for the worker, then delivers the completions as the next frame would.
    void finish() {
        // A failed ASSERT leaves only this helper, not the calling test, so the tests still check
        // that their answer arrived before reading it.
        ASSERT_TRUE(client.waitUntilIdle(10));
        MainQueue::instance().drain();
    }

    HttpTestServer server;
    HttpClient client;
};

} // namespace

TEST_F(HttpClientTest, PostsBodyAndHeadersAndDeliversStatusAndBodyOnTheMainQueue) {
    server.start();
    std::optional<HttpResponse> answer;
    client.post({server.url("/echo"),
                 {{"Content-Type", "application/json; charset=utf-8"}, {"X-Story", "abc"}},
                 R"({"storyId":"abc"})"},
                [&](const HttpResponse& response) { answer = response; });
    ASSERT_TRUE(client.waitUntilIdle(10));
    EXPECT_FALSE(answer) << "completions wait for the main thread";
    MainQueue::instance().drain();

    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->succeeded);
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, R"(got:{"storyId":"abc"})");
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, R"({"storyId":"abc"})");
    // Gives a readable mark for an absent header, so a failed comparison shows what was missing
    // instead of reading past the end.
    auto header = [&](const char* name) {
        auto it = received[0].headers.find(name);
        return it == received[0].headers.end() ? std::string("<missing>") : it->second;
    };
    EXPECT_EQ(header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(header("X-Story"), "abc");

    auto lines = EffectsLog::instance().capturedLines();
    // One line for the request and one for its answer, in that order.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("kind":"http","method":"POST","url":")" + server.url("/echo")),
              std::string::npos)
        << lines[0];
    EXPECT_NE(
        lines[0].find(
            R"("headers":{"Content-Type":"application/json; charset=utf-8","X-Story":"abc"})"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(R"("body":"{\"storyId\":\"abc\"}")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("status":201)"), std::string::npos) << lines[1];
}

TEST_F(HttpClientTest, SendsAndCompletesInTheOrderHandedOver) {
    // The first answer is held back until the second request could have
    // overtaken it, were the requests sent in parallel.
    std::promise<void> secondPosted;
    // Handlers are stored as std::function, which needs a copyable callable; a shared_future can
    // be copied into one, a plain future can't.
    std::shared_future<void> released = secondPosted.get_future().share();
    server.post("/slow", [released](const httplib::Request&, httplib::Response& response) {
        released.wait();
        response.set_content("first", "text/plain");
    });
    server.start();
    std::vector<std::string> completed;
    client.post({server.url("/slow"), {}, "1"},
                [&](const HttpResponse& r) { completed.push_back(r.body); });
    client.post({server.url("/echo"), {}, "2"},
                [&](const HttpResponse& r) { completed.push_back(r.body); });
    // Certain at this point, whatever the timing: the first request can't be answered until the
    // promise is set.
    EXPECT_FALSE(client.idle());
    secondPosted.set_value();
    finish();

    EXPECT_EQ(completed, (std::vector<std::string>{"first", "got:2"}));
    auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, "1");
    EXPECT_EQ(received[1].body, "2");
}

TEST_F(HttpClientTest, TimesOutASilentServerAsAFailure) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.post("/hang",
                [released](const httplib::Request&, httplib::Response&) { released.wait(); });
    server.start();
    client.setTimeouts(1, 0.3);
    std::optional<HttpResponse> answer;
    client.post({server.url("/hang"), {}, ""}, [&](const HttpResponse& r) { answer = r; });
    finish();
    // Set only after the client has given up, so the failure can't come from an answer. The
    // handler must return before the server's thread can be joined in TearDown.
    release.set_value();

    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->succeeded);
}

TEST_F(HttpClientTest, ReportsTransportFailuresAndCapsLargeBodies) {
    server.post("/huge", [](const httplib::Request&, httplib::Response& response) {
        // Three times the cap, so the body has to be cut. The expected size is the cap plus one
        // byte, which lets a reader tell a cut body from one that just fits.
        response.set_content(std::string(3 * HttpClient::MAX_BODY_BYTES, 'x'), "text/plain");
    });
    server.post("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
    });
    server.start();
    std::string refusedUrl = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";

    // Succeeded means that an HTTP answer arrived, whatever its status: 404 is a success with an
    // empty body, while a refused connection, another scheme or a malformed address fails with
    // status 0.
    struct Case {
        std::string url;
        bool succeeded;
        long status;
        std::size_t bodySize;
    } cases[] = {
        {server.url("/huge"), true, 200, HttpClient::MAX_BODY_BYTES + 1},
        {server.url("/missing"), true, 404, 0},
        {refusedUrl, false, 0, 0},
        {"file:///etc/hostname", false, 0, 0},
        {"not a url", false, 0, 0},
    };
    std::vector<HttpResponse> answers;
    for (const Case& c : cases) {
        client.post({c.url, {}, ""}, [&](const HttpResponse& r) { answers.push_back(r); });
    }
    finish();

    // Stops here on a wrong count, because the loop pairs answers with cases by index. That
    // pairing holds since completions come in the order of the posts.
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_EQ(answers[i].succeeded, cases[i].succeeded);
        EXPECT_EQ(answers[i].status, cases[i].status);
        EXPECT_EQ(answers[i].body.size(), cases[i].bodySize);
    }
}

TEST_F(HttpClientTest, DropsTheCompletionOfAnOwnerThatDied) {
    server.start();
    bool called = false;
    {
        // The block holds the only reference, so the owner is gone before finish() delivers
        // anything.
        Ref<Object> owner = makeRef<Object>();
        client.post({server.url("/echo"), {}, "x"},
                    weakCallback(owner.get(), [&](const HttpResponse&) { called = true; }));
    }
    finish();

    EXPECT_FALSE(called);
    EXPECT_EQ(server.received().size(), 1u) << "the request itself still goes out";
    // Request and answer are both logged even though the completion is dropped.
    EXPECT_EQ(EffectsLog::instance().capturedLines().size(), 2u);
}

TEST_F(HttpClientTest, RefusesRequestsAfterShutdownWithAFailedCompletion) {
    server.start();
    client.shutdown();
    std::optional<HttpResponse> answer;
    client.post({server.url("/echo"), {}, ""}, [&](const HttpResponse& r) { answer = r; });
    // A refused request leaves nothing to wait for, yet its failure still goes through the main
    // queue and not straight out of post().
    EXPECT_TRUE(client.idle());
    MainQueue::instance().drain();

    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->succeeded);
    EXPECT_TRUE(server.received().empty());
}
