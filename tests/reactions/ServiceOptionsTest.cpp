// The command line: defaults, each flag, and values that must be refused.
#include "services/reactions/ServiceOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace reactions {
namespace {

TEST(ServiceOptions, DefaultsListenOnLoopback) {
    // The parser returns either options or a UsageError. std::get throws if it holds the error, so
    // an unexpected refusal fails the test here.
    auto options = std::get<ServiceOptions>(parseServiceOptions({}));
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 8088);
    // The parser leaves the path empty when --db is absent and does not fill in a default itself.
    EXPECT_TRUE(options.database.empty());
    // Only checks that limiting is on by default, so the rate can be tuned without touching this
    // test.
    EXPECT_GT(options.limits.rateLimit, 0);
    // Timeouts are held in milliseconds: 10000 is ten seconds.
    EXPECT_EQ(options.limits.requestTimeout.count(), 10000);
    EXPECT_EQ(options.limits.keepAliveTimeout.count(), 5000);
    EXPECT_EQ(options.limits.request.maxHeaderBytes, 8192u);
    EXPECT_EQ(options.limits.request.maxHeaderFields, 64u);
    EXPECT_EQ(options.limits.request.maxBodyBytes, 4096u);
    EXPECT_EQ(options.caps.maxLinesPerStory, 10000u);
    EXPECT_TRUE(options.contentDirs.empty());
}

TEST(ServiceOptions, ReadsEveryFlag) {
    auto options = std::get<ServiceOptions>(parseServiceOptions({"--listen",
                                                                 "[::1]:9000",
                                                                 "--db",
                                                                 "/tmp/x.db",
                                                                 "--rate-limit",
                                                                 "0",
                                                                 "--max-batch",
                                                                 "1",
                                                                 "--threads",
                                                                 "3",
                                                                 "--request-timeout",
                                                                 "2.5",
                                                                 "--keep-alive-timeout",
                                                                 "7",
                                                                 "--write-timeout",
                                                                 "4",
                                                                 "--max-header-bytes",
                                                                 "4096",
                                                                 "--max-header-fields",
                                                                 "20",
                                                                 "--max-body-bytes",
                                                                 "1024",
                                                                 "--max-connections",
                                                                 "100",
                                                                 "--max-connections-per-address",
                                                                 "10",
                                                                 "--content",
                                                                 "a",
                                                                 "--content",
                                                                 "b",
                                                                 "--max-stories",
                                                                 "5",
                                                                 "--max-lines-per-story",
                                                                 "6",
                                                                 "--max-cache-bytes",
                                                                 "1000000"}));
    EXPECT_EQ(options.host, "::1");
    EXPECT_EQ(options.port, 9000);
    EXPECT_EQ(options.database, "/tmp/x.db");
    EXPECT_EQ(options.limits.rateLimit, 0);
    EXPECT_EQ(options.maxBatch, 1u);
    EXPECT_EQ(options.limits.threads, 3u);
    EXPECT_EQ(options.limits.requestTimeout.count(), 2500);
    EXPECT_EQ(options.limits.keepAliveTimeout.count(), 7000);
    EXPECT_EQ(options.limits.writeTimeout.count(), 4000);
    EXPECT_EQ(options.limits.request.maxHeaderBytes, 4096u);
    EXPECT_EQ(options.limits.request.maxHeaderFields, 20u);
    EXPECT_EQ(options.limits.request.maxBodyBytes, 1024u);
    EXPECT_EQ(options.limits.maxConnections, 100u);
    EXPECT_EQ(options.limits.maxConnectionsPerAddress, 10u);
    EXPECT_EQ(options.contentDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(options.caps.maxStories, 5u);
    EXPECT_EQ(options.caps.maxLinesPerStory, 6u);
    EXPECT_EQ(options.maxCacheBytes, 1000000u);
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(std::get<ServiceOptions>(parseServiceOptions({"--help"})).help);
    EXPECT_TRUE(std::get<ServiceOptions>(parseServiceOptions({"--version"})).version);
}

TEST(ServiceOptions, RefusesBadValues) {
    // The rows cover a missing host, a port above 65535, trailing characters after a number,
    // values below the minimum, a line cap one above the default of 10000, a word where a number
    // belongs, a flag without its value and an unknown flag.
    for (auto args : std::vector<std::vector<std::string>>{{"--listen", "8088"},
                                                           {"--listen", "h:70000"},
                                                           {"--listen", "h:80x"},
                                                           {"--max-batch", "0"},
                                                           {"--rate-limit", "-1"},
                                                           {"--threads", "0"},
                                                           {"--max-lines-per-story", "10001"},
                                                           {"--request-timeout", "soon"},
                                                           {"--db"},
                                                           {"--bogus", "1"}}) {
        // A refusal has to come back as a UsageError value. The message names only the flag, so
        // the three --listen rows look the same in a failure.
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseServiceOptions(args))) << args[0];
    }
}

TEST(ServiceOptions, DefaultDatabaseFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned. After
    // that, saved is used only to tell set from unset.
    std::string restore = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The environment belongs to the whole process, so the changes made here would reach later
    // tests unless they are undone at the end. The checks use EXPECT, which lets the test run on
    // to that point even when one fails.
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(defaultDatabasePath(), "/data/velmora/reactions.sqlite3");
    // The XDG rules say a relative path is to be ignored, so this must fall back to .local/share
    // under HOME. HOME is set to a known value to make the result exact.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/r", 1);
    EXPECT_EQ(defaultDatabasePath(), "/home/r/.local/share/velmora/reactions.sqlite3");
    setenv("HOME", home.c_str(), 1);
    if (saved) {
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    } else {
        // Setting an empty string would not be the same as restoring an unset variable, so this
        // case removes it.
        unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
} // namespace reactions
