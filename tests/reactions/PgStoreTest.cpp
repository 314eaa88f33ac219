// What only the PostgreSQL store does, against a real server of the test's own: the
// schema's versions, two stores on one database seeing each other's votes, and a
// server stopped and started again. StoreContractTest holds what both stores share.
#include "services/reactions/PgStore.h"
#include "services/reactions/PgSchema.h"

#include "tests/reactions/PgCluster.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace reactions {
namespace {

using namespace std::chrono_literals;

using test::cluster;

std::unique_ptr<PgStore> openStore(const std::string& conninfo, std::size_t maxBatch = 1024) {
    PgStore::Options options;
    options.conninfo = conninfo;
    options.maxBatch = maxBatch;
    auto opened = PgStore::open(options);
    if (auto* error = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<PgStore>>(opened));
}

std::string current(PgStore& store, const std::string& story) {
    auto body = store.current(story);
    return body ? **body : "failed";
}

// Polls until the store's "/current" shows `expected` or `limit` passes.
bool seesWithin(PgStore& store, const std::string& story, const std::string& expected,
                std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (current(store, story) == expected) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

TEST(PgStore, SchemaIsVersionedAndANewerOneIsRefused) {
    std::string db = cluster->freshDatabase();
    ASSERT_TRUE(openStore(db));
    auto opened = PgConnection::open(db);
    auto& admin = std::get<PgConnection>(opened);
    auto version = admin.query("SELECT version FROM velmora_schema", {});
    ASSERT_TRUE(version);
    ASSERT_EQ(PQntuples(version.get()), 1);
    EXPECT_EQ(std::atoi(PQgetvalue(version.get(), 0, 0)), pgSchemaVersion());
    // A second start finds the schema in place.
    ASSERT_TRUE(openStore(db));

    ASSERT_TRUE(admin.exec("UPDATE velmora_schema SET version = 99"));
    PgStore::Options options;
    options.conninfo = db;
    auto refused = PgStore::open(options);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("newer"), std::string::npos);
    // Counts cannot be driven below zero by any writer, not just by this service.
    ASSERT_TRUE(admin.exec("UPDATE velmora_schema SET version = 1"));
    EXPECT_FALSE(admin.exec("INSERT INTO line_counts (story, line, c2) VALUES ('x', 1, -1)"));
}

TEST(PgStore, OpenReportsAnUnreachableDatabase) {
    PgStore::Options options;
    options.conninfo = "postgresql://velmora@127.0.0.1:1/velmora?connect_timeout=1";
    auto opened = PgStore::open(options);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_NE(std::get<std::string>(opened).find("cannot connect"), std::string::npos);
}

// Two stores on one database stand for two instances: a vote committed by one is in
// the other's "/current" within the reader's 1.0 s, cached there or not.
TEST(PgStore, AVoteOnOneStoreReachesTheOthersCacheWithinASecond) {
    std::string db = cluster->freshDatabase();
    auto a = openStore(db);
    auto b = openStore(db);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(seesWithin(*b, "shared", R"({"json":{}})", 1s));
    for (int i = 0; i < 20; ++i) {
        PgStore& voter = i % 2 ? *a : *b;
        PgStore& reader = i % 2 ? *b : *a;
        ASSERT_TRUE(voter.apply(VoteKind::Increment, Vote{"shared", 7, 2}));
        std::string expected = R"({"json":{"7":[0,0,)" + std::to_string(i + 1) + R"(,0,0]}})";
        // The voter's own cache has it the moment the vote is acknowledged.
        EXPECT_EQ(current(voter, "shared"), expected);
        EXPECT_TRUE(seesWithin(reader, "shared", expected, 1s)) << "vote " << i;
    }
}

// An instance killed right after its commit tells no one; the others' caches find
// the change all the same, as they do a commit that was slow to finish.
TEST(PgStore, ACommitNoInstanceReportsStillReachesTheCaches) {
    std::string db = cluster->freshDatabase();
    auto store = openStore(db);
    ASSERT_TRUE(store);
    ASSERT_TRUE(seesWithin(*store, "silent", R"({"json":{}})", 1s));
    auto opened = PgConnection::open(db);
    auto& dying = std::get<PgConnection>(opened);
    // A transaction begun before the store's next poll and committed after several.
    ASSERT_TRUE(dying.exec("BEGIN"));
    ASSERT_TRUE(dying.query("SELECT velmora_apply_votes($1::text[], $2::integer[], "
                            "$3::bigint[], $4::bigint[])",
                            {"{silent}", "{4}", "{0,3,0,0,0}", "{0,3,0,0,0}"}));
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(dying.exec("COMMIT"));
    EXPECT_TRUE(seesWithin(*store, "silent", R"({"json":{"4":[0,3,0,0,0]}})", 1s));
}

TEST(PgStore, VotesFailWhileTheDatabaseIsDownAndTheStoreRecoversByItself) {
    std::string db = cluster->freshDatabase();
    auto store = openStore(db);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->apply(VoteKind::Increment, Vote{"outage", 1, 1}));
    ASSERT_TRUE(seesWithin(*store, "outage", R"({"json":{"1":[0,1,0,0,0]}})", 1s));

    cluster->stopPostgres();
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(store->apply(VoteKind::Increment, Vote{"outage", 1, 1}));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(store->health().ok);
    EXPECT_FALSE(store->current("outage").has_value());

    cluster->startPostgres();
    auto back = std::chrono::steady_clock::now();
    while (!store->health().ok && std::chrono::steady_clock::now() - back < 5s) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(store->health().ok) << store->health().reason;
    EXPECT_TRUE(store->apply(VoteKind::Increment, Vote{"outage", 1, 1}));
    EXPECT_EQ(current(*store, "outage"), R"({"json":{"1":[0,2,0,0,0]}})");
}

} // namespace
} // namespace reactions
