// The real binary killed with SIGKILL while clients vote: after a restart the stored
// counts lie between the acknowledged and the sent votes, and the file is intact.
#include "tests/reactions/ServiceProcess.h"
#include "tests/reactions/TestServer.h"

#include <rapidjson/document.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace reactions {
namespace {

using test::ServiceProcess;

// Returns "ok" for an intact file. The callback overwrites result for each row, so of several
// reported problems the last remains, and "cannot open" stays if no row arrives. The handle is
// closed even after a failed open, since SQLite may hand one out then as well.
std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

long storedCount(int port) {
    httplib::Client cli("127.0.0.1", port);
    auto res = cli.Post("/current", R"({"story":"durable"})", test::JSON_TYPE);
    if (!res || res->status != 200) {
        return -1;
    }
    rapidjson::Document doc;
    doc.Parse(res->body.c_str());
    if (!doc.HasMember("json") || !doc["json"].HasMember("5")) {
        return 0;
    }
    return doc["json"]["5"][2].GetInt64();
}

TEST(KillNine, AcknowledgedVotesSurviveAndTheFileStaysIntact) {
    // Writing to a connection whose peer was just killed can raise SIGPIPE, which by default would
    // end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    test::TempDir dir;
    std::string db = dir.file("counts.sqlite3");
    long acknowledged = 0;
    long sent = 0;
    for (int round = 0; round < 3; ++round) {
        ServiceProcess service(db);
        ASSERT_GT(service.port(), 0);
        long before = storedCount(service.port());
        // Checks what the previous round's kill left behind. These assertions return from the
        // test, so they stay ahead of the threads: destroying a joinable std::thread terminates
        // the process.
        ASSERT_GE(before, acknowledged) << "round " << round;
        ASSERT_LE(before, sent) << "round " << round;

        std::atomic<long> acked = 0;
        std::atomic<long> tried = 0;
        std::atomic<bool> killed = false;
        std::vector<std::thread> clients;
        for (int c = 0; c < 8; ++c) {
            clients.emplace_back([&] {
                httplib::Client cli("127.0.0.1", service.port());
                cli.set_read_timeout(5);
                cli.set_tcp_nodelay(true);
                while (!killed) {
                    // Counted before the request goes out, so a vote stored but never answered is
                    // still within sent. With 200 acknowledged and 208 tried, any count from 200
                    // to 208 is right.
                    ++tried;
                    auto res =
                        cli.Post("/increment", test::voteBody("durable", 5, 2), test::JSON_TYPE);
                    if (res && res->status == 200) {
                        ++acked;
                    }
                }
            });
        }
        // Kill once a good number of votes are acknowledged, while more are in flight.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (acked < 200 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        // EXPECT and not ASSERT, because the clients still have to be joined.
        EXPECT_GE(acked, 200) << "the service stopped answering in round " << round;
        // The kill comes before the flag, so clients are still voting when the process dies.
        service.kill9();
        killed = true;
        for (auto& t : clients) {
            t.join();
        }
        // Read after the joins, when no client can change the counters any more.
        acknowledged += acked;
        sent += tried;
    }
    // One more start, as the last round's kill has not been checked yet.
    ServiceProcess last(db);
    long stored = storedCount(last.port());
    EXPECT_GE(stored, acknowledged);
    EXPECT_LE(stored, sent);
    last.kill9();
    EXPECT_EQ(integrityCheck(db), "ok");
}

} // namespace
} // namespace reactions
