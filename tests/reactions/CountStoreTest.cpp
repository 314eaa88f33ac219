// The store under a tiny fold threshold, so votes keep crossing from the log into the
// per-line table: counts stay exact, never negative, and survive reopening.
#include "services/reactions/CountStore.h"

#include "tests/reactions/TestServer.h"

namespace reactions {
namespace {

std::unique_ptr<CountStore> openStore(const std::string& path, std::size_t foldRows) {
    CountStore::Options options;
    options.path = path;
    options.foldRows = foldRows;
    auto opened = CountStore::open(options);
    if (auto* error = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<CountStore>>(opened));
}

std::string current(CountStore& store, const std::string& story) {
    auto body = store.current(story);
    return body ? **body : "failed";
}

TEST(CountStore, CountsStayExactAcrossFolds) {
    test::TempDir dir;
    std::string path = dir.file("counts.sqlite3");
    {
        auto store = openStore(path, 3);
        ASSERT_TRUE(store);
        Vote a{"s", 1, 0};
        Vote b{"s", 2, 4};
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(store->apply(VoteKind::Increment, a));
        }
        EXPECT_EQ(current(*store, "s"), R"({"json":{"1":[5,0,0,0,0]}})");
        // Seven decrements of five votes, some folded, some still in the log.
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(store->apply(VoteKind::Decrement, a));
        }
        ASSERT_TRUE(store->apply(VoteKind::Increment, a));
        ASSERT_TRUE(store->apply(VoteKind::Increment, b));
        ASSERT_TRUE(store->apply(VoteKind::Decrement, Vote{"s", 3, 1}));
        EXPECT_EQ(current(*store, "s"), R"({"json":{"1":[1,0,0,0,0],"2":[0,0,0,0,1]}})");
    }
    // Reopened with a large threshold: whatever the last fold left in the log is
    // recovered on open.
    auto reopened = openStore(path, 1000);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(current(*reopened, "s"), R"({"json":{"1":[1,0,0,0,0],"2":[0,0,0,0,1]}})");
    ASSERT_TRUE(reopened->apply(VoteKind::Decrement, Vote{"s", 1, 0}));
    ASSERT_TRUE(reopened->apply(VoteKind::Decrement, Vote{"s", 1, 0}));
    EXPECT_EQ(current(*reopened, "s"), R"({"json":{"1":[0,0,0,0,0],"2":[0,0,0,0,1]}})");
}

TEST(CountStore, OneFileServesOneStoreAtATime) {
    test::TempDir dir;
    std::string path = dir.file("counts.sqlite3");
    auto first = openStore(path, 1000);
    ASSERT_TRUE(first);
    auto second = CountStore::open({path});
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_NE(std::get<std::string>(second).find("in use"), std::string::npos);
    first.reset();
    EXPECT_TRUE(openStore(path, 1000)) << "the lock goes with the store";
}

TEST(CountStore, OpenReportsAnUnusablePath) {
    auto opened = CountStore::open({"/nonexistent-dir/x/counts.sqlite3"});
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_NE(std::get<std::string>(opened).find("/nonexistent-dir/x"), std::string::npos);
}

} // namespace
} // namespace reactions
