// What every store behind the HTTP layer must do, run against the SQLite and the
// PostgreSQL store alike through the VoteStore interface: exact counts that never go
// below zero and outlive the store, votes queued together applied in their order,
// and every voted line visited for the caps.
#include "services/reactions/CountStore.h"
#include "services/reactions/PgStore.h"

#include "tests/reactions/PgCluster.h"

#include <future>
#include <set>

namespace reactions {
namespace {

class StoreContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        location_ =
            GetParam() == "sqlite" ? dir_.file("counts.sqlite3") : test::cluster->freshDatabase();
    }

    // A store on the test's database; a second call reopens the same one.
    std::unique_ptr<VoteStore> open() {
        if (GetParam() == "sqlite") {
            CountStore::Options options;
            options.path = location_;
            // Votes keep crossing from the log into the per-line table.
            options.foldRows = 3;
            auto opened = CountStore::open(options);
            if (auto* error = std::get_if<std::string>(&opened)) {
                ADD_FAILURE() << *error;
                return nullptr;
            }
            return std::move(std::get<std::unique_ptr<CountStore>>(opened));
        }
        PgStore::Options options;
        options.conninfo = location_;
        auto opened = PgStore::open(options);
        if (auto* error = std::get_if<std::string>(&opened)) {
            ADD_FAILURE() << *error;
            return nullptr;
        }
        return std::move(std::get<std::unique_ptr<PgStore>>(opened));
    }

    static bool apply(VoteStore& store, VoteKind kind, const Vote& vote) {
        std::promise<bool> done;
        auto result = done.get_future();
        store.submit(kind, vote, [&done](bool ok) { done.set_value(ok); });
        return result.get();
    }
    static std::string current(VoteStore& store, const std::string& story) {
        std::promise<std::shared_ptr<const std::string>> done;
        auto result = done.get_future();
        store.current(story, [&done](std::shared_ptr<const std::string> body) {
            done.set_value(std::move(body));
        });
        auto body = result.get();
        return body ? *body : "failed";
    }

private:
    test::TempDir dir_;
    std::string location_;
};

TEST_P(StoreContract, CountsStayExactAndNeverNegativeAcrossReopening) {
    const std::string expected = R"({"json":{"-2":[0,0,0,0,1],"1":[1,0,0,0,0],"3":[0,0,0,0,0]}})";
    {
        auto store = open();
        ASSERT_TRUE(store);
        Vote a{"s", 1, 0};
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(apply(*store, VoteKind::Increment, a));
        }
        EXPECT_EQ(current(*store, "s"), R"({"json":{"1":[5,0,0,0,0]}})");
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(apply(*store, VoteKind::Decrement, a));
        }
        ASSERT_TRUE(apply(*store, VoteKind::Increment, a));
        ASSERT_TRUE(apply(*store, VoteKind::Increment, Vote{"s", -2, 4}));
        ASSERT_TRUE(apply(*store, VoteKind::Decrement, Vote{"s", 3, 1}));
        ASSERT_TRUE(apply(*store, VoteKind::Decrement, Vote{"unvoted-then-decremented", 3, 1}));
        std::string body = current(*store, "s");
        // A decrement of a line never voted may or may not leave a row of zeros.
        EXPECT_TRUE(body == expected || body == R"({"json":{"-2":[0,0,0,0,1],"1":[1,0,0,0,0]}})")
            << body;
        EXPECT_EQ(current(*store, "unvoted-then-decremented"), R"({"json":{}})");
    }
    auto reopened = open();
    ASSERT_TRUE(reopened);
    std::string body = current(*reopened, "s");
    EXPECT_NE(body.find(R"("-2":[0,0,0,0,1],"1":[1,0,0,0,0])"), std::string::npos) << body;
    EXPECT_EQ(current(*reopened, "unvoted"), R"({"json":{}})");
}

// Queued at once, the votes share commit groups; however they are split, each
// decrement of a zero count is a no-op at its place in the order.
TEST_P(StoreContract, QueuedVotesApplyInTheirOrder) {
    auto store = open();
    ASSERT_TRUE(store);
    const int steps[] = {-1, +1, +1, -1, -1, -1, +1, +1, -1, +1};
    std::atomic<int> committed = 0;
    for (int round = 0; round < 50; ++round) {
        for (int delta : steps) {
            store->submit(delta > 0 ? VoteKind::Increment : VoteKind::Decrement,
                          Vote{"order", round, round % 5}, [&](bool ok) { committed += ok; });
        }
    }
    ASSERT_TRUE(apply(*store, VoteKind::Increment, Vote{"order", 999, 0}));
    EXPECT_EQ(committed, 500);
    std::string body = current(*store, "order");
    // 0 -1-> 0 +1 +1 -> 2 -1 -1 -1 -> 0 +1 +1 -> 2 -1 +1 -> 2
    EXPECT_NE(body.find(R"("0":[2,0,0,0,0])"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("49":[0,0,0,0,2])"), std::string::npos) << body;
}

TEST_P(StoreContract, VisitsEveryVotedLine) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(apply(*store, VoteKind::Increment, Vote{"a", 1, 0}));
    ASSERT_TRUE(apply(*store, VoteKind::Increment, Vote{"a", -5, 3}));
    ASSERT_TRUE(apply(*store, VoteKind::Increment, Vote{"b", 2, 4}));
    std::set<std::pair<std::string, std::int32_t>> seen;
    ASSERT_TRUE(store->forEachLine([&](const std::string& story, std::int32_t line) {
        seen.insert({story, line});
    }));
    EXPECT_EQ(seen,
              (std::set<std::pair<std::string, std::int32_t>>{{"a", -5}, {"a", 1}, {"b", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace reactions
