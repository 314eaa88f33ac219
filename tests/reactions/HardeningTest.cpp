// The real binary under the attacks it must survive on the open internet: header
// floods, slow and trickling clients, request smuggling through framing, pipelines,
// clients inventing stories and lines, a second instance, an unwritable database.
#include "tests/reactions/ServiceProcess.h"
#include "tests/reactions/TestServer.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace reactions {
namespace {

using namespace std::chrono_literals;
using test::current;
using test::post;
using test::RawConnection;
using test::roundTrip;
using test::ServiceProcess;
using test::TempDir;
using test::vote;

// Starts the service as a separate process on a fresh temporary database and talks to it over raw
// sockets, so a test controls the exact bytes, their timing and the source address. Most tests
// pick command-line limits that make one bound easy to reach, push past it, then check both the
// refusal and that the service still works for others. Restart tests run two processes one after
// the other on the same database file. This health request doubles as the probe for whether the
// service still answers.
const std::string HEALTH = "GET /health HTTP/1.1\r\nHost: t\r\n\r\n";

// Compares the resident memory of the process before and after three seconds of endless headers
// from four threads. The growth may not reach 64 MiB, written as 64 * 1024 because the readings
// are in KiB.
TEST(Hardening, HeaderFloodLeavesMemoryBounded) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"), {"--threads", "2"});
    ASSERT_GT(service.port(), 0);
    long before = service.residentKiB();
    std::atomic<bool> stop = false;
    std::vector<std::thread> flooders;
    for (int i = 0; i < 4; ++i) {
        flooders.emplace_back([&] {
            const std::string lines(64 * 1024, 'a');
            std::string flood;
            for (int n = 0; n < 2000; ++n) {
                // Each line is 15 characters plus the digits of n, so one flood block is 36,890
                // bytes and is sent over and over on the same connection.
                flood += "X-Flood-" + std::to_string(n) + ": yes\r\n";
            }
            // A header block that never ends; each refused connection is replaced.
            while (!stop) {
                RawConnection connection(service.port());
                connection.send("GET /health HTTP/1.1\r\n");
                // A failed send means the service has closed the connection, and the outer loop
                // opens another. Both loops look at stop, so the threads can be joined.
                while (!stop && connection.send(flood)) {
                }
            }
        });
    }
    std::this_thread::sleep_for(3s);
    stop = true;
    for (auto& flooder : flooders) {
        flooder.join();
    }
    long after = service.residentKiB();
    // Checked ahead of the sanitizer skip, so that build still proves the service answers after
    // the flood.
    EXPECT_EQ(roundTrip(service.port(), HEALTH).status, 200);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory in quarantine: resident size says nothing.
    GTEST_SKIP() << after - before << " KiB more, under AddressSanitizer";
#endif
    EXPECT_LT(after - before, 64 * 1024) << before << " KiB before, " << after << " KiB after";
}

TEST(Hardening, SlowClientsBeyondTheThreadsDoNotStarveOthers) {
    TempDir dir;
    // The per-address cap is raised well above 300, because the slow clients and the probe share
    // one address and would otherwise meet that cap first.
    ServiceProcess service(dir.file("counts.sqlite3"),
                           {"--threads", "2", "--max-connections-per-address", "1000"});
    ASSERT_GT(service.port(), 0);
    // Owning the connections here keeps all 300 open until the health check is over.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        // Half a request, then nothing: each holds its connection open.
        slow.back()->send("POST /increment HTTP/1.1\r\nHost: t\r\nX-Slow: ");
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(roundTrip(service.port(), HEALTH).status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// With a one-second request deadline the connection should close after about five header lines. A
// timeout on single reads would not catch this client, since it sends something every 200 ms.
TEST(Hardening, TricklingClientIsClosedAtTheRequestDeadline) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"), {"--request-timeout", "1"});
    ASSERT_GT(service.port(), 0);
    RawConnection connection(service.port());
    connection.send("GET /health HTTP/1.1\r\n");
    // One header line every 200 ms: every single read is quick, the request is not.
    auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // At most 40 rounds of 200 ms, so the loop gives up after about 8 seconds if the connection is
    // never closed.
    for (int i = 0; i < 40 && !closed; ++i) {
        connection.send("X-Trickle: " + std::to_string(i) + "\r\n");
        // The wait for the close also paces the trickle.
        closed = connection.closedWithin(200ms);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// One malformed or oversized request, the status it must get, and a name that identifies it in
// failure messages.
struct FramingCase {
    const char* name;
    std::string request;
    int status;
};

TEST(Hardening, BadFramingIsRefusedAndNothingAfterItIsRead) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"));
    ASSERT_GT(service.port(), 0);
    const std::string smuggled = post("/increment", vote("smuggled", 1, 1));
    const std::string body = vote("framing", 1, 1);
    const std::string head =
        "POST /increment HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n";
    auto chunk = [](const std::string& data) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + data + "\r\n";
    };
    const FramingCase cases[] = {
        {"length_and_chunked",
         head + "Content-Length: " + std::to_string(body.size()) +
             "\r\nTransfer-Encoding: chunked\r\n\r\n" + body,
         400},
        {"chunked_and_length",
         head + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n" + chunk(body) +
             "0\r\n\r\n",
         400},
        {"duplicate_length",
         head + "Content-Length: " + std::to_string(body.size()) +
             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
         400},
        {"length_list", head + "Content-Length: 5, 5\r\n\r\n" + body, 400},
        {"length_not_a_number", head + "Content-Length: 3x\r\n\r\n" + body, 400},
        {"negative_length", head + "Content-Length: -1\r\n\r\n" + body, 400},
        {"bad_chunk_size", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + body, 400},
        {"unknown_coding", head + "Transfer-Encoding: gzip\r\n\r\n" + body, 400},
        {"coding_list",
         head + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunk(body) + "0\r\n\r\n", 400},
        // A vote inside the data of a refused chunked body must never run.
        {"smuggled_in_chunked_body",
         head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(std::string(3000, ' ')) +
             chunk(smuggled) + chunk(std::string(3000, ' ')) + "0\r\n\r\n" + smuggled,
         413},
        {"after_sized_413",
         head + "Content-Length: 5000\r\n\r\n" + std::string(5000, ' ') + smuggled, 413},
        {"too_many_fields",
         [&] {
             std::string fields;
             for (int i = 0; i < 65; ++i) {
                 fields += "X-F" + std::to_string(i) + ": 1\r\n";
             }
             return "GET /health HTTP/1.1\r\n" + fields + "\r\n" + HEALTH;
         }(),
         431},
        {"header_too_large",
         "GET /health HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n" + HEALTH, 431},
        // HTTP/1.0 knows no chunked coding; a 1.0 proxy would read the body as raw.
        {"chunked_http10",
         "POST /increment HTTP/1.0\r\nHost: t\r\nContent-Type: application/json\r\n"
         "Transfer-Encoding: chunked\r\n\r\n" +
             chunk(body) + "0\r\n\r\n" + HEALTH,
         400},
        {"folded_field",
         head + "X-Folded: a\r\n b\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
             body + HEALTH,
         400},
        {"folded_length",
         head + "Content-Length:\r\n " + std::to_string(body.size()) + "\r\n\r\n" + body + HEALTH,
         400},
        {"no_host", "GET /health HTTP/1.1\r\n\r\n" + HEALTH, 400},
        {"two_hosts", "GET /health HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + HEALTH, 400},
        // Absolute-form is for proxies; a server that took it would serve any host's path.
        {"absolute_form", "GET http://t/health HTTP/1.1\r\nHost: t\r\n\r\n" + HEALTH, 400},
    };
    for (const auto& c : cases) {
        RawConnection connection(service.port());
        ASSERT_TRUE(connection.connected());
        connection.send(c.request);
        EXPECT_TRUE(connection.closedWithin(3s)) << c.name;
        auto responses = connection.read(2, 100ms);
        ASSERT_EQ(responses.size(), 1u) << c.name << ": " << connection.received();
        EXPECT_EQ(responses[0].status, c.status) << c.name;
        EXPECT_NE(responses[0].body.find("\"error\""), std::string::npos) << c.name;
    }
    EXPECT_EQ(current(service.port(), "smuggled"), R"({"json":{}})");
    EXPECT_EQ(current(service.port(), "framing"), R"({"json":{}})");
    // Well-framed chunked bodies are still taken.
    RawConnection chunked(service.port());
    chunked.send(head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(body.substr(0, 10)) +
                 chunk(body.substr(10)) + "0\r\n\r\n");
    auto responses = chunked.read(1);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].status, 200);
    EXPECT_EQ(current(service.port(), "framing"), R"({"json":{"1":[0,1,0,0,0]}})");
    // So is one exactly at the body limit, in one chunk, and a request without Host
    // in HTTP/1.0, where Host did not exist yet.
    std::string padded = body.substr(0, body.size() - 1);
    padded += std::string(4096 - body.size(), ' ') + "}";
    RawConnection atLimit(service.port());
    atLimit.send(head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(padded) + "0\r\n\r\n" +
                 "GET /health HTTP/1.0\r\n\r\n");
    responses = atLimit.read(2);
    ASSERT_EQ(responses.size(), 2u) << atLimit.received();
    EXPECT_EQ(responses[0].status, 200);
    EXPECT_EQ(responses[1].status, 200);
    EXPECT_EQ(current(service.port(), "framing"), R"({"json":{"1":[0,2,0,0,0]}})");
}

TEST(Hardening, TheCacheMetricsCountOnTheSqliteStore) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"));
    ASSERT_GT(service.port(), 0);
    // The first read loads the story, the next two are answered from the cache.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(current(service.port(), "metered"), R"({"json":{}})");
    }
    auto metrics = roundTrip(service.port(), "GET /metrics HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_NE(metrics.body.find("\nvelmora_cache_hits_total 2\n"), std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("\nvelmora_cache_misses_total 1\n"), std::string::npos)
        << metrics.body;
}

TEST(Hardening, HeadIsAnsweredWithTheHeaderAlone) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"));
    ASSERT_GT(service.port(), 0);
    RawConnection connection(service.port());
    connection.send("HEAD /health HTTP/1.1\r\nHost: t\r\n\r\n" + HEALTH);
    // The HEAD answer names the length of the body it leaves out; only the GET's
    // body follows.
    connection.read(3, 500ms);
    const std::string& received = connection.received();
    ASSERT_EQ(received.rfind("HTTP/1.1 200", 0), 0u) << received;
    auto second = received.find("HTTP/1.1 200", 1);
    ASSERT_NE(second, std::string::npos) << received;
    EXPECT_EQ(received.substr(received.find("\r\n\r\n") + 4, 4), "HTTP") << received;
    EXPECT_EQ(received.substr(received.size() - 15), R"({"status":"ok"})") << received;
    EXPECT_EQ(received.find(R"({"status":"ok"})"), received.size() - 15) << received;
}

// Sends ten requests in one go and matches the answers by position. Statuses are collected while
// the pipeline is built, so the two lists stay in step.
TEST(Hardening, PipelinedRequestsAreAllAnsweredInOrder) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"));
    ASSERT_GT(service.port(), 0);
    std::string pipeline;
    std::vector<int> statuses;
    for (int i = 0; i < 10; ++i) {
        switch (i % 4) {
        case 0:
            pipeline += post("/increment", vote("pipe", i, 0));
            statuses.push_back(200);
            break;
        case 1:
            pipeline += HEALTH;
            statuses.push_back(200);
            break;
        case 2:
            // An unknown path is still a well-framed request, so its 404 must not end the
            // connection as a framing error does.
            pipeline += post("/nowhere", "{}");
            statuses.push_back(404);
            break;
        default:
            pipeline += post("/current", R"({"story":"pipe"})");
            statuses.push_back(200);
            break;
        }
    }
    RawConnection connection(service.port());
    connection.send(pipeline);
    auto responses = connection.read(10);
    ASSERT_EQ(responses.size(), 10u) << connection.received();
    for (std::size_t i = 0; i < responses.size(); ++i) {
        EXPECT_EQ(responses[i].status, statuses[i]) << i;
    }
    EXPECT_EQ(responses[1].body, R"({"status":"ok"})");
    // Each "/current" sees the votes before it in the pipeline, and none after.
    EXPECT_EQ(responses[3].body, R"({"json":{"0":[1,0,0,0,0]}})");
    // Request 7 follows the votes at 0 and 4; the vote at 8 comes later and must not show.
    EXPECT_EQ(responses[7].body, R"({"json":{"0":[1,0,0,0,0],"4":[1,0,0,0,0]}})");
}

// Another writer's transaction on the database: the service's writer waits for it
// (within the store's busy timeout) until release().
class HeldWriter {
public:
    explicit HeldWriter(const std::string& path) {
        held_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
                sqlite3_busy_timeout(db_, 5000) == SQLITE_OK &&
                sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldWriter() {
        release();
        sqlite3_close(db_);
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    bool held() const { return held_; }
    void release() {
        if (held_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            held_ = false;
        }
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// Votes committed in groups of more than `size`, from the group-size histogram.
long groupsLargerThan(const std::string& metrics, int size) {
    auto countAfter = [&](const std::string& prefix) {
        auto at = metrics.find("\n" + prefix);
        return at == std::string::npos ? -1L : std::atol(metrics.c_str() + at + 1 + prefix.size());
    };
    long all = countAfter("velmora_commit_group_votes_count ");
    long within =
        countAfter("velmora_commit_group_votes_bucket{le=\"" + std::to_string(size) + "\"} ");
    return all < 0 || within < 0 ? -1 : all - within;
}

TEST(Hardening, PipelinedVotesShareCommitsAndKeepTheirOrder) {
    TempDir dir;
    std::string db = dir.file("counts.sqlite3");
    ServiceProcess service(db);
    ASSERT_GT(service.port(), 0);
    // A decrement before an increment of the same line is a no-op, then a count of
    // one; taken the other way round the line would end at zero. The pair follows
    // a first vote, which the writer takes alone, so it lands inside the next group.
    std::string pipeline = post("/increment", vote("piped", 0, 0)) +
                           post("/decrement", vote("piped", 9999, 0)) +
                           post("/increment", vote("piped", 9999, 0));
    for (int i = 1; i < 198; ++i) {
        pipeline += post("/increment", vote("piped", i % 20, i % 5));
    }
    pipeline += post("/current", R"({"story":"piped"})");
    // How many votes a group gets while the writer is free depends on how fast the
    // disk syncs: where a commit costs next to nothing (a tmpfs) nearly every vote
    // can have one of its own, and that is right. What the pipeline must give is
    // votes already read when the writer is busy, so the writer is held while the
    // votes come in: those read behind the first must then go in together.
    HeldWriter writer(db);
    ASSERT_TRUE(writer.held());
    RawConnection connection(service.port());
    connection.send(pipeline);
    // Far less than the store's five-second wait for a busy database.
    std::this_thread::sleep_for(1s);
    writer.release();
    auto responses = connection.read(201, 20s);
    ASSERT_EQ(responses.size(), 201u) << connection.received().substr(0, 400);
    for (std::size_t i = 0; i < 200; ++i) {
        ASSERT_EQ(responses[i].status, 200) << i;
        ASSERT_EQ(responses[i].body, R"({"ok":true})") << i;
    }
    // The read after the votes sees every one of them.
    EXPECT_NE(responses[200].body.find(R"("9999":[1,0,0,0,0])"), std::string::npos)
        << responses[200].body;
    EXPECT_NE(responses[200].body.find(R"("17":[0,0,10,0,0])"), std::string::npos)
        << responses[200].body;
    // The votes read ahead while the first waited (as many as a connection may have
    // in flight) shared a commit, instead of one each.
    auto metrics = roundTrip(service.port(), "GET /metrics HTTP/1.1\r\nHost: t\r\n\r\n");
    EXPECT_GE(groupsLargerThan(metrics.body, 8), 1) << "votes of a pipeline should share commits\n"
                                                    << metrics.body;
}

// Fills one story up to its line limit, then has many clients read it at once. Reading a large
// answer should not cost memory in proportion to the number of readers.
TEST(Hardening, AStoryAtTheLineCapServesManyReadersInBoundedMemory) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"),
                           {"--threads", "2", "--max-connections-per-address", "1000"});
    ASSERT_GT(service.port(), 0);
    // 10,500 new lines of one story: the first 10,000 are taken, the rest refused.
    // Fifty pipelines at once, so the votes share commits.
    std::vector<std::unique_ptr<RawConnection>> voters;
    for (int batch = 0; batch < 50; ++batch) {
        std::string pipeline;
        for (int i = 0; i < 210; ++i) {
            // The line number is unique across pipelines, running from 0 to 10,499, so every vote
            // asks for a new line.
            pipeline += post("/increment", vote("big", batch * 210 + i, i % 5));
        }
        voters.push_back(std::make_unique<RawConnection>(service.port()));
        voters.back()->send(pipeline);
    }
    int taken = 0;
    int refused = 0;
    for (auto& voter : voters) {
        // Responses are read after all fifty pipelines are sent. Which lines win a place depends
        // on timing, so just the totals are compared.
        for (const auto& response : voter->read(210, 60s)) {
            taken += response.status == 200;
            refused += response.status == 422;
        }
    }
    EXPECT_EQ(taken, 10000);
    EXPECT_EQ(refused, 500);
    // Taken after the votes, so the growth measured below comes from reading alone.
    long before = service.residentKiB();
    // 200 readers at once, each asking for the whole story ten times.
    std::vector<std::unique_ptr<RawConnection>> readers;
    std::string reads;
    for (int i = 0; i < 10; ++i) {
        reads += post("/current", R"({"story":"big"})");
    }
    // Every reader has sent its ten requests before the first answer is collected.
    for (int i = 0; i < 200; ++i) {
        readers.push_back(std::make_unique<RawConnection>(service.port()));
        readers.back()->send(reads);
    }
    std::size_t bodyBytes = 0;
    for (auto& reader : readers) {
        auto responses = reader->read(10, 30s);
        ASSERT_EQ(responses.size(), 10u);
        bodyBytes = responses.back().body.size();
    }
    // Makes the memory check meaningful: 2,000 answers of more than 100,000 bytes come to over 200
    // MB, far beyond the 64 MiB allowed.
    EXPECT_GT(bodyBytes, 100000u);
    long after = service.residentKiB();
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << after - before << " KiB more, under AddressSanitizer";
#endif
    EXPECT_LT(after - before, 64 * 1024) << before << " KiB before, " << after << " KiB after";
}

TEST(Hardening, CapsOnStoriesAndLinesHoldAcrossRestarts) {
    TempDir dir;
    const std::vector<std::string> caps = {"--max-stories", "2", "--max-lines-per-story", "3"};
    {
        // The inner scope ends this process before the next one opens the same database, which two
        // services cannot share.
        ServiceProcess service(dir.file("counts.sqlite3"), caps);
        ASSERT_GT(service.port(), 0);
        // Fills all three line places of story "a" and takes the first of the two story places.
        for (int line : {1, 2, -3}) {
            EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("a", line, 0))).status,
                      200);
        }
        auto refused = roundTrip(service.port(), post("/increment", vote("a", 4, 0)));
        EXPECT_EQ(refused.status, 422);
        EXPECT_NE(refused.body.find("\"error\""), std::string::npos);
        // Another emoji on a counted line needs no new place, so it succeeds although the story is
        // full.
        EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("a", 1, 1))).status, 200);
        // Story "b" takes the last story place, which is why "c" is refused next.
        EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("b", 1, 0))).status, 200);
        EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("c", 1, 0))).status, 422);
        // A decrement never creates a line, so it is answered without one.
        EXPECT_EQ(roundTrip(service.port(), post("/decrement", vote("a", 9, 0))).status, 200);
        EXPECT_EQ(current(service.port(), "a"),
                  R"({"json":{"-3":[1,0,0,0,0],"1":[1,1,0,0,0],"2":[1,0,0,0,0]}})");
    }
    // The lines already counted are the service's places after a restart too.
    ServiceProcess again(dir.file("counts.sqlite3"), caps);
    ASSERT_GT(again.port(), 0);
    EXPECT_EQ(roundTrip(again.port(), post("/increment", vote("a", 4, 0))).status, 422);
    EXPECT_EQ(roundTrip(again.port(), post("/increment", vote("c", 1, 0))).status, 422);
    // Being full stops new lines, not votes on lines already stored.
    EXPECT_EQ(roundTrip(again.port(), post("/increment", vote("a", 2, 3))).status, 200);
}

// Creates missing parent folders first. The stream is a temporary, so the file is closed by the
// end of the statement and complete before a service reads it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Builds a small story whose lines are spread over a main file and two branch files, then votes on
// lines inside and outside it. Votable lines are those of text entries, including entries in files
// reached through a choice.
TEST(Hardening, ContentDecidesWhichStoriesAndLinesTakeVotes) {
    TempDir dir;
    auto content = dir.path() / "content";
    writeFile(content / "stories/tiny/story.json",
              R"([{"type":"announcement","message":"Monday"},
                  {"type":"text","id":1,"name":"A","message":"hi","lineValue":"1"},
                  {"type":"text","id":2,"name":"B","message":"yo","lineValue":"-7"},
                  {"type":"image","id":2,"name":"B","message":"p.png","lineValue":"99"},
                  {"type":"choice","choicetextA":"a","choicefileA":"left.json",
                   "choicetextB":"b","choicefileB":"right.json"}])");
    writeFile(content / "stories/tiny/left.json",
              R"([{"type":"text","id":1,"name":"A","message":"left","lineValue":"20"}])");
    // A second folder adds a branch file the first lacks, as the app's search does.
    writeFile(dir.path() / "more/stories/tiny/right.json",
              R"([{"type":"text","id":1,"name":"A","message":"right","lineValue":"2147483647"}])");
    ServiceProcess service(dir.file("counts.sqlite3"), {"--content", content.string(), "--content",
                                                        (dir.path() / "more").string()});
    ASSERT_GT(service.port(), 0) << service.errors();
    struct Case {
        std::string story;
        long line;
        int status;
    };
    for (const Case& c : {Case{"tiny", 1, 200}, Case{"tiny", -7, 200}, Case{"tiny", 20, 200},
                          Case{"tiny", 2147483647, 200}, Case{"tiny", 99, 404},
                          Case{"tiny", 5, 404}, Case{"invented", 1, 404}}) {
        auto response = roundTrip(service.port(), post("/increment", vote(c.story, c.line, 2)));
        EXPECT_EQ(response.status, c.status) << c.story << " " << c.line;
        if (c.status != 200) {
            EXPECT_NE(response.body.find("\"error\""), std::string::npos) << response.body;
        }
    }
    // Lines come back in numeric order, so -7 is first and 20 precedes 2147483647; the refused
    // lines left no trace.
    EXPECT_EQ(
        current(service.port(), "tiny"),
        R"({"json":{"-7":[0,0,1,0,0],"1":[0,0,1,0,0],"20":[0,0,1,0,0],"2147483647":[0,0,1,0,0]}})");
    EXPECT_EQ(roundTrip(service.port(), post("/current", R"({"story":"invented"})")).status, 404);
}

// The second process must exit with code 1 and say why, while the first goes on taking votes.
TEST(Hardening, ASecondInstanceOnTheSameDatabaseRefusesToStart) {
    TempDir dir;
    ServiceProcess first(dir.file("counts.sqlite3"));
    ASSERT_GT(first.port(), 0);
    ServiceProcess second(dir.file("counts.sqlite3"));
    EXPECT_EQ(second.port(), 0);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.errors().find("in use"), std::string::npos) << second.errors();
    EXPECT_EQ(roundTrip(first.port(), post("/increment", vote("s", 1, 1))).status, 200);
}

// Read-only for this process: by mode, or for root (whom modes do not stop) by the
// immutable attribute. False when neither can be had here.
bool makeReadOnly(const std::string& path) {
    // Enough for an ordinary user. Root passes the access check whatever the mode, and so falls
    // through to the immutable attribute.
    chmod(path.c_str(), 0444);
    if (access(path.c_str(), W_OK) != 0) {
        return true;
    }
    // The path stands between single quotes in a shell command, so it must not contain one.
    std::string command = "chattr +i '" + path + "' 2>/dev/null";
    // A missing chattr, a file system without the attribute or a lack of privilege gives a nonzero
    // status, and the caller skips its test.
    return std::system(command.c_str()) == 0;
}

// The attribute has to go first, since the mode of an immutable file cannot be changed. The result
// is ignored because the attribute is set just when the mode was not enough.
void makeWritable(const std::string& path) {
    std::string command = "chattr -i '" + path + "' 2>/dev/null";
    [[maybe_unused]] int ignored = std::system(command.c_str());
    chmod(path.c_str(), 0644);
}

TEST(Hardening, HealthSaysWhyWhenTheDatabaseCannotBeWritten) {
    TempDir dir;
    std::string db = dir.file("counts.sqlite3");
    {
        // The first run creates the database and one vote while the file is writable, and the
        // clean stop releases it for the second run.
        ServiceProcess service(db);
        ASSERT_GT(service.port(), 0);
        EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("s", 1, 1))).status, 200);
        EXPECT_EQ(roundTrip(service.port(), HEALTH).status, 200);
        EXPECT_EQ(service.stop(), 0);
    }
    if (!makeReadOnly(db)) {
        GTEST_SKIP() << "cannot make a file read-only here";
    }
    {
        ServiceProcess service(db);
        // The service is expected to start on a read-only file: it reports the trouble through
        // health and refuses votes, but still answers reads.
        ASSERT_GT(service.port(), 0) << service.errors();
        auto health = roundTrip(service.port(), HEALTH);
        EXPECT_EQ(health.status, 503);
        EXPECT_NE(health.body.find("read-only"), std::string::npos) << health.body;
        EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("s", 1, 1))).status, 503);
        // Exactly the vote from the first run; the refused one must not show.
        EXPECT_EQ(current(service.port(), "s"), R"({"json":{"1":[0,1,0,0,0]}})");
    }
    // An immutable file cannot be deleted, so this must come before the temporary directory is
    // cleaned up.
    makeWritable(db);
}

TEST(Hardening, HealthSaysWhyWhenTheDiskIsFull) {
    TempDir dir;
    std::string db = dir.file("counts.sqlite3");
    {
        ServiceProcess service(db);
        ASSERT_GT(service.port(), 0);
        EXPECT_EQ(roundTrip(service.port(), post("/increment", vote("s", 1, 1))).status, 200);
        EXPECT_EQ(service.stop(), 0);
    }
    // Room for the database as it is, the 32 KiB shared-memory index beside it, and
    // a few dozen pages of log, no more.
    long size = static_cast<long>(std::filesystem::file_size(db));
    ServiceProcess service(db, {}, std::max(size, 32768L) + 32768);
    ASSERT_GT(service.port(), 0) << size << ": " << service.errors();
    int failed = 0;
    for (int i = 0; i < 500 && failed == 0; ++i) {
        auto response = roundTrip(service.port(), post("/increment", vote("s", i, 1)));
        failed += response.status == 503;
    }
    EXPECT_EQ(failed, 1) << "a vote that cannot be written is not acknowledged";
    auto health = roundTrip(service.port(), HEALTH);
    EXPECT_EQ(health.status, 503);
    EXPECT_NE(health.body.find("store cannot commit"), std::string::npos) << health.body;
    // The probe's own small commit fits in log space already held; health stays 503
    // while the disk has no room for the log to grow.
    for (int i = 0; i < 25; ++i) {
        std::this_thread::sleep_for(100ms);
        ASSERT_EQ(roundTrip(service.port(), HEALTH).status, 503) << i * 100 << " ms on";
    }
}

TEST(Hardening, OneAddressCannotHoldEveryConnection) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"), {"--max-connections-per-address", "4"});
    ASSERT_GT(service.port(), 0);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        // The second argument picks another loopback source address, which lets one machine play
        // two clients.
        held.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->connected());
    }
    // Each held connection is served; the fifth from that address is closed unread.
    held[0]->send(HEALTH);
    // A full round trip shows that connections within the cap are really served and not merely
    // accepted.
    ASSERT_EQ(held[0]->read(1).size(), 1u);
    RawConnection extra(service.port(), "127.0.0.2");
    EXPECT_TRUE(extra.closedWithin(2s));
    EXPECT_EQ(roundTrip(service.port(), HEALTH).status, 200) << "another address is served";
}

// Half a request, then nothing: the connection is busy, not idle.
std::vector<std::unique_ptr<RawConnection>> busyConnections(int port, int count) {
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (int i = 0; i < count; ++i) {
        busy.push_back(std::make_unique<RawConnection>(port));
        busy.back()->send("POST /increment HTTP/1.1\r\nHost: t\r\nX-Slow: ");
    }
    // Time for the service to take them all in.
    std::this_thread::sleep_for(500ms);
    return busy;
}

// Whether the service soon holds no connection but the one asking.
bool onlyThisConnectionOpen(int port) {
    for (int i = 0; i < 100; ++i) {
        auto metrics = roundTrip(port, "GET /metrics HTTP/1.1\r\nHost: t\r\n\r\n");
        if (metrics.body.find("\nvelmora_open_connections 1\n") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(Hardening, IdleConnectionsMakeRoomForNewcomers) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"), {"--max-connections", "8"});
    ASSERT_GT(service.port(), 0);
    // Eight idle connections from eight addresses fill every slot: one between
    // requests, the rest never having sent one.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawConnection>(
            service.port(), ("127.0.0." + std::to_string(i + 2)).c_str()));
    }
    // All taken in before the first one's request, so it is the latest idle after it.
    std::this_thread::sleep_for(200ms);
    idle[0]->send(HEALTH);
    ASSERT_EQ(idle[0]->read(1).size(), 1u);
    std::this_thread::sleep_for(100ms);
    // Each newcomer stays open, idle after its answer, so each takes another slot.
    std::vector<std::unique_ptr<RawConnection>> newcomers;
    for (int i = 0; i < 3; ++i) {
        newcomers.push_back(std::make_unique<RawConnection>(service.port()));
        newcomers.back()->send(HEALTH);
        auto answered = newcomers.back()->read(1);
        ASSERT_EQ(answered.size(), 1u) << i;
        EXPECT_EQ(answered[0].status, 200) << i;
    }
    // Those that never sent a request had been idle longest: three of them gave way
    // (in the order their loops took them in), not the one that had just been served.
    std::this_thread::sleep_for(200ms);
    int closed = 0;
    for (int i = 1; i < 8; ++i) {
        closed += idle[static_cast<std::size_t>(i)]->closedWithin(10ms) ? 1 : 0;
    }
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(idle[0]->closedWithin(10ms));
    // With every slot busy, a newcomer hears so at once. The slots of the closed
    // connections come back only once the service has seen them go, which on a
    // loaded machine may be later than the busy ones arrive: wait for that first.
    idle.clear();
    newcomers.clear();
    EXPECT_TRUE(onlyThisConnectionOpen(service.port()));
    auto busy = busyConnections(service.port(), 8);
    RawConnection refused(service.port());
    auto responses = refused.read(1, 1s);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].status, 503);
}

TEST(Hardening, ConnectionsAreHeldWithinTheDescriptorLimit) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"),
                           {"--threads", "2", "--max-connections-per-address", "1000"}, 0, 128);
    ASSERT_GT(service.port(), 0) << service.errors();
    // More busy connections than the process has descriptors for.
    auto busy = busyConnections(service.port(), 130);
    RawConnection refused(service.port());
    auto responses = refused.read(1, 1s);
    ASSERT_EQ(responses.size(), 1u) << "a newcomer waits unanswered in the backlog";
    EXPECT_EQ(responses[0].status, 503);
    busy.clear();
    int status = 0;
    for (int i = 0; i < 20 && status != 200; ++i) {
        status = roundTrip(service.port(), HEALTH).status;
    }
    EXPECT_EQ(status, 200);
}

TEST(Hardening, OpeningConnectionsCountsAgainstTheRateLimit) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"), {"--rate-limit", "2"});
    ASSERT_GT(service.port(), 0);
    // Connections that never send a request still spend the client's rate.
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < 6; ++i) {
        connections.push_back(std::make_unique<RawConnection>(service.port()));
    }
    int limited = 0;
    for (auto& connection : connections) {
        // No request was sent, so any response here is the service refusing the connection by
        // itself; silence means it was let in.
        auto responses = connection->read(1, 200ms);
        limited += !responses.empty() && responses[0].status == 429 ? 1 : 0;
    }
    // If a rate of 2 admits two of the six, four are refused; asking for three leaves room for one
    // more to get through.
    EXPECT_GE(limited, 3);
}

// The client named in X-Real-IP is charged for a request when the connection comes from the
// trusted proxy. From elsewhere the header is ignored and the connecting address pays.
TEST(Hardening, BehindATrustedProxyTheNamedClientIsLimited) {
    TempDir dir;
    ServiceProcess service(dir.file("counts.sqlite3"),
                           {"--rate-limit", "1", "--trusted-proxy", "127.0.0.1",
                            "--max-connections-per-address", "2"});
    ASSERT_GT(service.port(), 0);
    auto healthFrom = [](const std::string& client) {
        return "GET /health HTTP/1.1\r\nHost: t\r\nX-Real-IP: " + client + "\r\n\r\n";
    };
    // The proxy's own connections are not capped per address.
    std::vector<std::unique_ptr<RawConnection>> held;
    // Four connections against a cap of two; the answers on the last one prove that it was not
    // turned away.
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(service.port()));
    }
    // Three requests on one connection, the first two naming the same client. At a rate of 1 the
    // second is refused, while the third has its own allowance.
    held[3]->send(healthFrom("198.51.100.1") + healthFrom("198.51.100.1") +
                  healthFrom("198.51.100.2"));
    auto responses = held[3]->read(3);
    ASSERT_EQ(responses.size(), 3u) << held[3]->received();
    EXPECT_EQ(responses[0].status, 200);
    EXPECT_EQ(responses[1].status, 429) << "the same client again";
    EXPECT_EQ(responses[2].status, 200) << "another client through the same proxy";
    // An address that is not the proxy cannot name its client.
    RawConnection direct(service.port(), "127.0.0.2");
    // Two different names from an untrusted address still share one allowance, so the second
    // request is refused.
    direct.send(healthFrom("198.51.100.3") + healthFrom("198.51.100.4"));
    auto directResponses = direct.read(2);
    ASSERT_EQ(directResponses.size(), 2u);
    EXPECT_EQ(directResponses[1].status, 429);
    // Names a client not used before, so the metrics request does not run into a spent allowance.
    held[0]->send("GET /metrics HTTP/1.1\r\nHost: t\r\nX-Real-IP: 198.51.100.9\r\n\r\n");
    auto metrics = held[0]->read(1);
    ASSERT_EQ(metrics.size(), 1u);
    EXPECT_EQ(metrics[0].status, 200);
    // The refusals above must also appear in the metrics, counted by path and status.
    EXPECT_NE(metrics[0].body.find("velmora_requests_total{path=\"/health\",status=\"429\"}"),
              std::string::npos)
        << metrics[0].body;
}

} // namespace
} // namespace reactions
