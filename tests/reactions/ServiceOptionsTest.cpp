// The command line: defaults, each flag, and values that must be refused.
#include "services/reactions/ServiceOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace reactions {
namespace {

TEST(ServiceOptions, DefaultsListenOnLoopback) {
    auto options = std::get<ServiceOptions>(parseServiceOptions({}));
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 8088);
    EXPECT_TRUE(options.database.empty());
    EXPECT_GT(options.limits.rateLimit, 0);
}

TEST(ServiceOptions, ReadsEveryFlag) {
    auto options = std::get<ServiceOptions>(parseServiceOptions(
        {"--listen", "[::1]:9000", "--db", "/tmp/x.db", "--rate-limit", "0", "--max-batch", "1",
         "--max-workers", "4", "--read-timeout", "3", "--keep-alive-timeout", "7", "--help"}));
    EXPECT_EQ(options.host, "::1");
    EXPECT_EQ(options.port, 9000);
    EXPECT_EQ(options.database, "/tmp/x.db");
    EXPECT_EQ(options.limits.rateLimit, 0);
    EXPECT_EQ(options.maxBatch, 1u);
    EXPECT_EQ(options.limits.maxWorkers, 4u);
    EXPECT_LE(options.limits.minWorkers, 4u);
    EXPECT_EQ(options.limits.readTimeoutSeconds, 3);
    EXPECT_EQ(options.limits.keepAliveTimeoutSeconds, 7);
    EXPECT_TRUE(options.help);
}

TEST(ServiceOptions, RefusesBadValues) {
    for (auto args : std::vector<std::vector<std::string>>{{"--listen", "8088"},
                                                           {"--listen", "h:70000"},
                                                           {"--listen", "h:80x"},
                                                           {"--max-batch", "0"},
                                                           {"--rate-limit", "-1"},
                                                           {"--db"},
                                                           {"--bogus", "1"}}) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseServiceOptions(args))) << args[0];
    }
}

TEST(ServiceOptions, DefaultDatabaseFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string restore = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(defaultDatabasePath(), "/data/velmora/reactions.sqlite3");
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/r", 1);
    EXPECT_EQ(defaultDatabasePath(), "/home/r/.local/share/velmora/reactions.sqlite3");
    setenv("HOME", home.c_str(), 1);
    if (saved) {
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
} // namespace reactions
