// The write-ahead log under many small commits with the checkpoint thread held back
// (huge thresholds, hour-long interval): SQLite's own checkpoint must stay off, and
// the writer's restart must bound the log.
#include "services/reactions/WalCheckpointer.h"

#include "tests/reactions/TestServer.h"

#include <sqlite3.h>

#include <filesystem>

namespace reactions {
namespace {

struct WalCase {
    const char* name;
    std::size_t restartPages;
    std::size_t minPeak;
    std::size_t maxPeak;
};

class WalBound : public testing::TestWithParam<WalCase> {};

TEST_P(WalBound, FollowsTheRestartThresholdOnly) {
    test::TempDir dir;
    std::string path = dir.file("wal.sqlite3");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA page_size=1024; PRAGMA journal_mode=WAL;"
                           "CREATE TABLE t (v BLOB)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        auto opened =
            WalCheckpointer::open({path, 1u << 30, GetParam().restartPages, std::chrono::hours(1)});
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WalCheckpointer>>(opened));
        auto& checkpointer = *std::get<std::unique_ptr<WalCheckpointer>>(opened);
        checkpointer.attach(writer);
        std::size_t peak = 0;
        // Each commit adds a page or two: 3,000 commits pass SQLite's default of 1,000.
        for (int i = 0; i < 3000; ++i) {
            ASSERT_EQ(sqlite3_exec(writer, "INSERT INTO t VALUES (randomblob(300))", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            peak = std::max(peak, checkpointer.walPages());
            checkpointer.restartIfLarge(writer);
        }
        EXPECT_GE(peak, GetParam().minPeak);
        EXPECT_LE(peak, GetParam().maxPeak);
        auto walBytes = std::filesystem::file_size(path + "-wal");
        EXPECT_LE(walBytes, (GetParam().maxPeak + 8) * (1024 + 24));
    }
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(writer, "SELECT count(*) FROM t", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 3000);
    sqlite3_finalize(count);
    sqlite3_close(writer);
}

INSTANTIATE_TEST_SUITE_P(WalCheckpointer, WalBound,
                         testing::Values(
                             // Never restarted: the log grows past the automatic checkpoint.
                             WalCase{"NeverRestarted", 1u << 30, 2000, 1u << 30},
                             // Restarted at 200 pages: never more than one commit beyond.
                             WalCase{"RestartedAt200", 200, 200, 210}),
                         [](const testing::TestParamInfo<WalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace reactions
