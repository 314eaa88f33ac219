// The consent prompt across launches: the terms accepted but the ad consent left
// unanswered bring the terms back at the next launch, even after a crash; once
// answered, the next launch goes straight to the first story.
#include "tests/e2e/E2eSupport.h"

namespace {

std::string sceneOf(const std::string& line) {
    return parseJson(line)["scene"].GetString();
}

TEST_F(E2eTest, UnansweredAdConsentBringsTheTermsBackAfterACrash) {
    // 720 x 1280 gives a visible height of 1422.2; the buttons sit at 0.055 H.
    RunResult first = run("wait 4.1\ndump\ntap 580 78.2\nwait 0.2\ndump\ncrash\n", {"--consent"});
    ASSERT_EQ(first.exitCode, 0) << first.errorText;
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(sceneOf(first.lines[0]), "PrivacyScene");
    // The ad-consent page has replaced the terms page.
    EXPECT_EQ(first.lines[1].find("\"terms_accept\""), std::string::npos);
    EXPECT_NE(first.lines[1].find("\"name\":\"accept\""), std::string::npos);

    RunResult second = run("wait 4.1\ndump\ntap 220 78.2\ntap 220 78.2\nwait 0.1\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.errorText;
    ASSERT_EQ(second.lines.size(), 2u);
    EXPECT_EQ(sceneOf(second.lines[0]), "PrivacyScene");
    // Refusing the terms never leaves them.
    EXPECT_EQ(sceneOf(second.lines[1]), "PrivacyScene");

    RunResult third = run("wait 4.1\ntap 580 78.2\ntap 220 78.2\nwait 0.1\ndump\nsettings\n");
    ASSERT_EQ(third.exitCode, 0) << third.errorText;
    ASSERT_EQ(third.lines.size(), 2u);
    EXPECT_EQ(sceneOf(third.lines[0]), "ChatScene");
    auto settings = parseJson(third.lines[1]);
    EXPECT_FALSE(settings["settings"]["show_terms"].GetBool());
    EXPECT_TRUE(settings["settings"]["consent_dialog_shown"].GetBool());

    RunResult fourth = run("wait 4.1\ndump\n");
    ASSERT_EQ(fourth.lines.size(), 1u);
    EXPECT_EQ(sceneOf(fourth.lines[0]), "ChatScene");
}

} // namespace
