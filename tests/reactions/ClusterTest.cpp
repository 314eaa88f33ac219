// The cluster as scripts/reactions-cluster starts it: three instances on one
// PostgreSQL behind HAProxy on loopback. Concurrent clients through the proxy and
// straight at the instances; cross-instance coherence of "/current"; PostgreSQL
// stopped and started under load; one instance frozen, one killed under load.
#include "tests/reactions/PgCluster.h"

#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace reactions {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Endpoint {
    int pid = 0;
    int port = 0;
};

// The cluster of the whole binary; the tests run in this file's order, the one that
// kills an instance last.
test::PgCluster* cluster = nullptr;
std::vector<Endpoint> instances;
int proxyPort = 0;

// The stories these tests vote on, as a content folder: the instances take votes
// for nothing else. Each has lines 0-99 and, for the load's clients, c*1000 + 0-49.
std::string writeContent(const std::filesystem::path& dir) {
    std::string lines;
    auto add = [&](int line) {
        lines += std::string(lines.empty() ? "" : ",") +
                 R"({"type":"text","id":1,"name":"A","message":"m","lineValue":")" +
                 std::to_string(line) + "\"}";
    };
    for (int line = 0; line < 100; ++line) {
        add(line);
    }
    for (int c = 1; c < 16; ++c) {
        for (int k = 0; k < 50; ++k) {
            add(c * 1000 + k);
        }
    }
    for (const char* story :
         {"exact", "coherent", "outage", "after", "frozen", "killed", "after-kill"}) {
        auto folder = dir / "stories" / story;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "story.json") << "[" << lines << "]";
    }
    return dir.string();
}

std::unique_ptr<test::TempDir> contentDir;

class ClusterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        contentDir = std::make_unique<test::TempDir>();
        cluster = new test::PgCluster(3, "--rate-limit 0", writeContent(contentDir->path()));
        rapidjson::Document status;
        std::string text = cluster->status();
        status.Parse(text.c_str());
        ASSERT_TRUE(status.IsObject()) << text;
        for (const auto& instance : status["instances"].GetArray()) {
            instances.push_back({instance["pid"].GetInt(), instance["port"].GetInt()});
        }
        proxyPort = status["proxy"]["port"].GetInt();
        ASSERT_EQ(instances.size(), 3u) << text;
        ASSERT_EQ(cluster->url(), "http://127.0.0.1:" + std::to_string(proxyPort));
        ASSERT_EQ(status["url"].GetString(), cluster->url());
        ASSERT_GT(status["postgres"]["pid"].GetInt(), 0);
    }
    void TearDown() override {
        delete cluster;
        cluster = nullptr;
        contentDir.reset();
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

httplib::Client client(int port) {
    httplib::Client cli("127.0.0.1", port);
    cli.set_connection_timeout(2);
    cli.set_read_timeout(10);
    cli.set_tcp_nodelay(true);
    return cli;
}

int post(httplib::Client& cli, const char* path, const std::string& body) {
    auto res = cli.Post(path, body, test::JSON_TYPE);
    return res ? res->status : -1;
}

// The sum of every count of the story, as the instance on `port` answers it.
long storedTotal(int port, const std::string& story) {
    auto cli = client(port);
    auto res = cli.Post("/current", "{\"story\":\"" + story + "\"}", test::JSON_TYPE);
    if (!res || res->status != 200) {
        return -1;
    }
    rapidjson::Document doc;
    doc.Parse(res->body.c_str());
    long total = 0;
    for (const auto& line : doc["json"].GetObject()) {
        for (const auto& count : line.value.GetArray()) {
            total += count.GetInt64();
        }
    }
    return total;
}

// Clients voting on one story until stopped; each request's status and times kept.
class Load {
public:
    struct Answer {
        Clock::time_point sent, answered;
        int status;
    };

    Load(std::string story, std::vector<int> ports, int clients) : story_(std::move(story)) {
        for (int c = 0; c < clients; ++c) {
            int port = ports[static_cast<std::size_t>(c) % ports.size()];
            threads_.emplace_back([this, port, c] {
                auto cli = client(port);
                for (int i = 0; !stop_; ++i) {
                    Answer answer{Clock::now(), {}, 0};
                    ++sent_;
                    answer.status =
                        post(cli, "/increment", test::voteBody(story_, c * 1000 + i % 50, i % 5));
                    answer.answered = Clock::now();
                    std::lock_guard lock(mutex_);
                    answers_.push_back(answer);
                }
            });
        }
    }
    ~Load() { stop(); }

    void stop() {
        stop_ = true;
        for (auto& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
    long sent() const { return sent_; }
    long acknowledged() const {
        long n = 0;
        for (const auto& answer : answers_) {
            n += answer.status == 200;
        }
        return n;
    }
    const std::vector<Answer>& answers() const { return answers_; }

private:
    std::string story_;
    std::atomic<bool> stop_ = false;
    std::atomic<long> sent_ = 0;
    std::mutex mutex_;
    std::vector<Answer> answers_;
    std::vector<std::thread> threads_;
};

std::vector<int> everyPort() {
    std::vector<int> ports{proxyPort};
    for (const auto& instance : instances) {
        ports.push_back(instance.port);
    }
    return ports;
}

TEST(Cluster, ThirtyClientsThroughTheProxyAndStraightAtTheInstancesCountExactly) {
    const int clients = 30;
    const int votes = 40;
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int c = 0; c < clients; ++c) {
        // Half through the proxy, the others spread over the instances.
        int port = c % 2 ? proxyPort : instances[static_cast<std::size_t>(c / 2) % 3].port;
        threads.emplace_back([&, c, port] {
            auto cli = client(port);
            for (int i = 0; i < votes; ++i) {
                // Every client votes on the same ten lines: the instances' groups
                // touch the same rows at once.
                failures += post(cli, "/increment", test::voteBody("exact", i % 10, c % 5)) != 200;
            }
            // One vote taken back on a line, one decrement of a zero count.
            failures += post(cli, "/decrement", test::voteBody("exact", 0, c % 5)) != 200;
            failures += post(cli, "/decrement", test::voteBody("exact", 77, c % 5)) != 200;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(failures, 0);
    // Per emoji: 6 clients; line 0 got 4 votes from each, less one taken back.
    std::string line0 = "[18,18,18,18,18]";
    std::string line1 = "[24,24,24,24,24]";
    for (int port : everyPort()) {
        auto cli = client(port);
        auto res = cli.Post("/current", R"({"story":"exact"})", test::JSON_TYPE);
        ASSERT_TRUE(res && res->status == 200);
        EXPECT_NE(res->body.find("\"0\":" + line0), std::string::npos) << port << res->body;
        EXPECT_NE(res->body.find("\"9\":" + line1), std::string::npos) << port << res->body;
        EXPECT_EQ(res->body.find("\"77\""), std::string::npos) << res->body;
        EXPECT_EQ(storedTotal(port, "exact"), clients * votes - clients);
    }
}

TEST(Cluster, InventedStoriesNeverUseUpThePlacesOfRealOnes) {
    // More invented ids than the bare service's story cap: each is refused, and a
    // story of the content still takes votes.
    auto cli = client(proxyPort);
    for (int i = 1; i <= 1001; ++i) {
        ASSERT_EQ(post(cli, "/increment", test::voteBody("inv" + std::to_string(i), 1, 0)), 404)
            << i;
    }
    EXPECT_EQ(post(cli, "/increment", test::voteBody("after", 2, 0)), 200);
}

TEST(Cluster, AVoteOnOneInstanceIsInEveryOthersCurrentWithinASecond) {
    for (std::size_t from = 0; from < instances.size(); ++from) {
        for (const auto& other : instances) {
            // The others have the story cached before the vote.
            ASSERT_GE(storedTotal(other.port, "coherent"), 0);
        }
        auto cli = client(instances[from].port);
        ASSERT_EQ(post(cli, "/increment", test::voteBody("coherent", 3, 1)), 200);
        auto acknowledged = Clock::now();
        for (const auto& other : instances) {
            while (storedTotal(other.port, "coherent") != static_cast<long>(from + 1) &&
                   Clock::now() - acknowledged < 1s) {
                std::this_thread::sleep_for(5ms);
            }
            EXPECT_EQ(storedTotal(other.port, "coherent"), static_cast<long>(from + 1))
                << "instance on " << other.port << " after a vote on " << instances[from].port;
        }
        EXPECT_LT(Clock::now() - acknowledged, 1s);
    }
}

TEST(Cluster, PostgresStoppedAndStartedUnderLoad) {
    Load load("outage", everyPort(), 8);
    std::this_thread::sleep_for(300ms);
    cluster->stopPostgres();
    auto down = Clock::now();
    std::this_thread::sleep_for(700ms);
    for (const auto& instance : instances) {
        auto cli = client(instance.port);
        auto res = cli.Get("/health");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503) << res->body;
    }
    auto up = Clock::now();
    cluster->startPostgres();
    auto started = Clock::now();
    // Every instance takes votes again within 5 s of the server's return.
    for (const auto& instance : instances) {
        auto cli = client(instance.port);
        int status = 0;
        while ((status = post(cli, "/increment", test::voteBody("after", 1, 0))) != 200 &&
               Clock::now() - started < 5s) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(status, 200) << "instance on " << instance.port;
    }
    EXPECT_LT(Clock::now() - started, 5s);
    std::this_thread::sleep_for(300ms);
    load.stop();

    long downAnswers = 0;
    for (const auto& answer : load.answers()) {
        if (answer.sent >= down && answer.answered <= up) {
            ++downAnswers;
            EXPECT_NE(answer.status, 200) << "a vote was acknowledged while PostgreSQL was down";
        }
    }
    EXPECT_GT(downAnswers, 0);
    long stored = storedTotal(proxyPort, "outage");
    EXPECT_LE(load.acknowledged(), stored);
    EXPECT_LE(stored, load.sent());
}

TEST(Cluster, AFrozenInstanceCostsAtMostASecond) {
    // An instance stopped by SIGSTOP still has its connections accepted by the
    // kernel; only the proxy's checks can tell it is not answering.
    Load load("frozen", {proxyPort}, 16);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(instances[1].pid, SIGSTOP), 0);
    auto frozen = Clock::now();
    std::this_thread::sleep_for(3s);
    kill(instances[1].pid, SIGCONT);
    std::this_thread::sleep_for(500ms);
    load.stop();

    // The proxy's last request to the frozen instance is the latest one answered 504:
    // after it the checks have taken the instance out. That must happen within the
    // second a frozen instance may cost (two failed checks take about 0.75 s), with a
    // quarter of a second for a loaded machine's scheduling.
    auto lastToFrozen = frozen;
    for (const auto& answer : load.answers()) {
        if (answer.status == 504) {
            lastToFrozen = std::max(lastToFrozen, answer.sent);
        }
    }
    auto ms = [&](Clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at - frozen).count();
    };
    EXPECT_LT(lastToFrozen - frozen, 1250ms)
        << "the proxy sent votes to the frozen instance until " << ms(lastToFrozen) << " ms";
    // From a second into the freeze the clients held since it began have their 504s,
    // and votes are answered in every quarter of a second, by the others, until it
    // thaws. Those the proxy sent to it later wait a second more: when it went out
    // after the first second, the windows are judged from a second after its last,
    // so a late check on a loaded machine fails above, not as a row of empty windows.
    auto judgedFrom = lastToFrozen <= frozen + 1s ? frozen + 1s : lastToFrozen + 1s;
    std::string windows;
    bool empty = false;
    for (auto from = judgedFrom; from + 250ms <= frozen + 3s; from += 250ms) {
        long answered = 0;
        for (const auto& answer : load.answers()) {
            answered +=
                answer.status == 200 && answer.answered >= from && answer.answered < from + 250ms;
        }
        windows += " " + std::to_string(ms(from)) + " ms: " + std::to_string(answered);
        empty = empty || answered == 0;
    }
    EXPECT_FALSE(windows.empty());
    EXPECT_FALSE(empty) << "votes answered per quarter of a second into the freeze:" << windows;
    for (const auto& answer : load.answers()) {
        // Those sent to the frozen instance are told so after a second, never retried.
        EXPECT_TRUE(answer.status == 200 || answer.status == 504) << answer.status;
        EXPECT_LT(answer.answered - answer.sent, 2500ms);
    }
    long stored = storedTotal(proxyPort, "frozen");
    EXPECT_LE(load.acknowledged(), stored);
    EXPECT_LE(stored, load.sent());
}

TEST(Cluster, OneInstanceKilledUnderLoad) {
    Load load("killed", everyPort(), 12);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(instances[0].pid, SIGKILL), 0);
    std::this_thread::sleep_for(500ms);
    load.stop();

    // New requests through the proxy go to the instances still running.
    auto cli = client(proxyPort);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(post(cli, "/increment", test::voteBody("after-kill", i, 0)), 200) << i;
    }
    long stored = storedTotal(instances[1].port, "killed");
    EXPECT_LE(load.acknowledged(), stored);
    EXPECT_LE(stored, load.sent());
    EXPECT_GT(load.acknowledged(), 0);
}

} // namespace
} // namespace reactions
