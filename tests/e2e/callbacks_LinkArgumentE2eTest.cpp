// A "vl://" address on the command line, as the desktop's URL handler passes
// it: handled as a deep link once start-up has begun; an unsafe id opens nothing.
#include "tests/e2e/E2eSupport.h"

namespace {

TEST_F(E2eTest, AStoryLinkArgumentReplacesTheSplash) {
    RunResult result = run("wait 0.1\ndump\nwait 5\ndump\n", {"vl://story/orbit_nine"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_STREQ(parseJson(result.lines[0])["scene"].GetString(), "ChatScene");
    // The splash never hands over: its timers went with it.
    EXPECT_STREQ(parseJson(result.lines[1])["scene"].GetString(), "ChatScene");
    int replaces = 0;
    bool opened = false;
    for (const auto& entry : logEntries()) {
        std::string kind = entry["kind"].GetString();
        replaces += kind == "scene";
        if (kind == "host" && entry["args"].IsArray() && entry["args"].Size() == 2) {
            opened |=
                std::string(entry["args"][1].GetString()).find("orbit_nine") != std::string::npos;
        }
    }
    EXPECT_EQ(replaces, 1);
    EXPECT_TRUE(opened);
}

TEST_F(E2eTest, AnUnsafeStoryLinkArgumentOpensNothing) {
    RunResult result = run("wait 0.1\ndump\n", {"vl://story/../../etc/passwd"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_STREQ(parseJson(result.lines[0])["scene"].GetString(), "SplashScene");
}

TEST_F(E2eTest, AnInviteLinkArgumentAsksTheHost) {
    RunResult result = run("wait 0.1\n", {"vl://invitefriends"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_NE(readFile(logPath).find("\"call\":\"inviteFriends\""), std::string::npos);
}

} // namespace
