// The host's inbound commands as the script sends them, seen in the settings,
// the running scene and the effects log; and `webview` on the terms page.
#include "tests/e2e/E2eSupport.h"

namespace {

// Log entries differ in their members. A missing or non-string one reads as "", so a comparison
// simply fails.
std::string field(const rapidjson::Document& entry, const char* name) {
    return entry.HasMember(name) && entry[name].IsString() ? entry[name].GetString() : "";
}

TEST_F(E2eTest, HostCommandsReachTheHandlers) {
    // The first wait outlasts the splash, so the commands find the reader on stage. The message is
    // split at its first bar only, giving the title "Late" and the text "It is | late". The link
    // is picked out of the text around it.
    RunResult result = run("wait 4.6\n"
                           "host params {\"lobbyType\": \"LIST\", \"shareStoryPer\": 30}\n"
                           "host action rateApp\n"
                           "host message Late|It is | late\n"
                           "host deeplink see vl://story/wrong_number\n"
                           "wait 0.5\n"
                           "host consent\n"
                           "wait 1\n"
                           "dump\n"
                           "webview https://example.invalid/next\n"
                           "dump\n"
                           "settings\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    // Two dumps and one `settings` make three lines, in the order of the script.
    ASSERT_EQ(result.lines.size(), 3u);

    auto terms = parseJson(result.lines[0]);
    EXPECT_STREQ(terms["scene"].GetString(), "PrivacyScene");
    // The terms page is pushed over the reader, so the chat waits below it. The stack lists only
    // the waiting scenes, not the running one, hence a size of 1.
    ASSERT_EQ(terms["stack"].Size(), 1u);
    EXPECT_STREQ(terms["stack"][0].GetString(), "ChatScene");
    const JsonNode* web = findNode(terms["root"], withClass("WebView"));
    ASSERT_NE(web, nullptr);
    auto after = parseJson(result.lines[1]);
    // Each dump is a document of its own, so the web view has to be looked up again to see its new
    // address.
    const JsonNode* navigated = findNode(after["root"], withClass("WebView"));
    ASSERT_NE(navigated, nullptr);
    EXPECT_STREQ((*navigated)["url"].GetString(), "https://example.invalid/next");

    auto settings = parseJson(result.lines[2]);
    EXPECT_STREQ(settings["settings"]["lobbyType"].GetString(), "LIST");
    EXPECT_EQ(settings["settings"]["shareStoryPer"].GetInt(), 30);
    EXPECT_TRUE(settings["settings"]["show_terms"].GetBool());
    // The consent prompt flushes at once: on disk before the run ends.
    EXPECT_NE(storedSettings().find("consent_dialog_shown"), std::string::npos);

    bool rated = false;
    bool messageShown = false;
    bool storyOpened = false;
    bool termsPushed = false;
    // The flags are gathered with |=, so a hit is kept whatever entries follow, and the order of
    // the log does not matter.
    for (const auto& entry : logEntries()) {
        std::string kind = field(entry, "kind");
        rated |= kind == "host" && field(entry, "call") == "rateApp";
        messageShown |= kind == "messageBox" && field(entry, "title") == "Late" &&
                        field(entry, "message") == "It is | late";
        // The array and size checks come first, so the second argument is read only where there is
        // one.
        storyOpened |=
            kind == "host" && entry["args"].IsArray() && entry["args"].Size() == 2 &&
            std::string(entry["args"][1].GetString()).find("wrong_number") != std::string::npos;
        termsPushed |= kind == "scene" && field(entry, "op") == "push" &&
                       field(entry, "scene") == "PrivacyScene";
    }
    EXPECT_TRUE(rated);
    EXPECT_TRUE(messageShown);
    EXPECT_TRUE(storyOpened);
    EXPECT_TRUE(termsPushed);
}

TEST_F(E2eTest, WebviewWithoutAWebViewOnScreenFails) {
    // After the splash the reader is on screen, and it has no web view. The line itself is well
    // formed, so it fails as it runs, with 1 and not 2.
    RunResult result = run("wait 4.6\nwebview https://example.invalid\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorText.find("line 2"), std::string::npos);
}

} // namespace
