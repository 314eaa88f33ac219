// A whole first launch through the headless driver, driven line by line: the
// consent prompt during the splash, the terms, the ad consent, the first story,
// the side menu, the help dialog with its support mail, and the data settings.
// A second launch after a finished story starts in the catalogue.
#include "tests/e2e/E2eSupport.h"

#include <memory>

namespace {

std::string field(const JsonNode& entry, const char* name) {
    return entry.HasMember(name) && entry[name].IsString() ? entry[name].GetString() : "";
}

class DialogsE2eTest : public E2eTest {
protected:
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = baseArgs();
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--script");
        args.push_back("-");
        app = std::make_unique<VelmoraProcess>(args);
    }
    // The running scene as the driver dumps it; kept alive for node lookups.
    const rapidjson::Document& dump() {
        app->send("dump");
        std::optional<std::string> line = app->readLine();
        EXPECT_TRUE(line) << app->errorText();
        last = parseJson(line.value_or("{}"));
        return last;
    }
    // Taps the first node drawn from `image` (or named so), false when absent.
    bool tapNode(const NodeTest& test) {
        const rapidjson::Document& scene = dump();
        if (!scene.HasMember("root")) {
            return false;
        }
        const JsonNode* node = findNode(scene["root"], test);
        if (!node) {
            return false;
        }
        app->send(tapAt(*node));
        return true;
    }
    std::string scene() { return dump()["scene"].GetString(); }
    int hostCallsNamed(const std::string& call) const {
        int count = 0;
        for (const auto& entry : logEntries()) {
            count += field(entry, "kind") == "host" && field(entry, "call") == call;
        }
        return count;
    }

    std::unique_ptr<VelmoraProcess> app;
    rapidjson::Document last;
};

TEST_F(DialogsE2eTest, FirstLaunchWithConsentToTheStoryAndTheMenusDialogs) {
    start({"--consent", "--host-country", "FR"});
    EXPECT_EQ(scene(), "SplashScene");
    app->send("wait 4.1");
    ASSERT_EQ(scene(), "PrivacyScene");
    ASSERT_NE(findNode(last["root"], withName("terms_decline")), nullptr);

    ASSERT_TRUE(tapNode(withName("terms_decline")));
    ASSERT_TRUE(tapNode(withName("terms_accept")));
    // The ad-consent page shows the packaged partner list.
    const JsonNode* web = findNode(dump()["root"], withClass("WebView"));
    ASSERT_NE(web, nullptr);
    EXPECT_STREQ((*web)["url"].GetString(), "web/ad_consent");
    ASSERT_TRUE(tapNode(withName("accept")));
    app->send("wait 0.1");
    ASSERT_EQ(scene(), "ChatScene");

    // The reader's menu button opens the side menu with the data settings item.
    ASSERT_TRUE(tapNode(withImage("nav_menu.png")));
    app->send("wait 0.3");
    ASSERT_NE(findNode(dump()["root"], withClass("SideMenu")), nullptr);
    ASSERT_NE(findNode(last["root"], withImage("menu_item_bg.png")), nullptr);
    ASSERT_TRUE(tapNode(withImage("side_btn4.png")));
    app->send("wait 0.5");
    ASSERT_NE(findNode(dump()["root"], withClass("HelpDialog")), nullptr);
    EXPECT_EQ(findNode(last["root"], withClass("SideMenu")), nullptr);

    // The upper help button: the support mail opens once the dialog has closed.
    const JsonNode* help = findNode(last["root"], withImage("help-dialog.png"));
    ASSERT_NE(help, nullptr);
    double x = (*help)["x"].GetDouble() + (*help)["w"].GetDouble() / 2;
    double y = (*help)["y"].GetDouble() + (*help)["h"].GetDouble() * (216.48 - 50.88) / 912;
    app->send("tap " + std::to_string(x) + " " + std::to_string(y));
    app->send("wait 0.5");
    EXPECT_EQ(findNode(dump()["root"], withClass("HelpDialog")), nullptr);

    ASSERT_TRUE(tapNode(withImage("nav_menu.png")));
    app->send("wait 0.3");
    ASSERT_TRUE(tapNode(withImage("menu_item_bg.png")));
    app->send("wait 0.5");
    ASSERT_NE(findNode(dump()["root"], withClass("DataSettingsDialog")), nullptr);
    ASSERT_TRUE(tapNode(withImage("my_data.png")));
    app->send("wait 0.1");
    app->send("back");
    app->send("wait 0.5");
    EXPECT_EQ(findNode(dump()["root"], withClass("DataSettingsDialog")), nullptr);
    EXPECT_EQ(scene(), "ChatScene");
    app->send("quit");
    ASSERT_EQ(app->finish(), 0) << app->errorText();

    EXPECT_EQ(hostCallsNamed("notifyConsent"), 1);
    EXPECT_EQ(hostCallsNamed("sendFeedback"), 1);
    EXPECT_EQ(hostCallsNamed("requestUserData"), 1);
    std::vector<std::string> order;
    bool declineBox = false;
    for (const auto& entry : logEntries()) {
        std::string kind = field(entry, "kind");
        if (kind == "scene") {
            order.push_back(field(entry, "op") + ":" + field(entry, "scene"));
        } else if (kind == "host" && field(entry, "call") == "trackEventDDNA") {
            std::string name = entry["args"][0].GetString();
            if (name.rfind("termsAnd", 0) == 0 || name.rfind("adConsent", 0) == 0) {
                order.push_back(name + " " + entry["args"][1].GetString());
            } else if (name == "supportEmailSent") {
                order.push_back(name);
            }
        } else if (kind == "messageBox") {
            declineBox = true;
        }
    }
    EXPECT_TRUE(declineBox);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "replace:PrivacyScene",
                         "termsAndConditionsDecline {\"userCountry\": \"FR\"}",
                         "termsAndConditionsAccepted {\"userCountry\": \"FR\"}",
                         "adConsentAccepted {\"userCountry\": \"FR\"}",
                         "replace:ChatScene",
                         "supportEmailSent",
                     }));
    std::string stored = storedSettings();
    EXPECT_NE(stored.find("<key>show_terms</key>\n\t<false/>"), std::string::npos) << stored;
}

TEST_F(DialogsE2eTest, ALaterLaunchAfterAFinishedStoryStartsInTheCatalogue) {
    RunResult first = run("set bool first_story_completed true\nwait 4.1\ndump\n");
    ASSERT_EQ(first.exitCode, 0) << first.errorText;
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_STREQ(parseJson(first.lines[0])["scene"].GetString(), "StoryCatalogScene");

    // The catalogue's menu opens the side menu too, without the data settings.
    start();
    app->send("wait 4.1");
    ASSERT_EQ(scene(), "StoryCatalogScene");
    ASSERT_TRUE(tapNode(withImage("nav_menu.png")));
    app->send("wait 0.3");
    ASSERT_NE(findNode(dump()["root"], withClass("SideMenu")), nullptr);
    EXPECT_EQ(findNode(last["root"], withImage("menu_item_bg.png")), nullptr);
    ASSERT_TRUE(tapNode(withImage("side_btn4.png")));
    app->send("wait 0.5");
    EXPECT_NE(findNode(dump()["root"], withClass("HelpDialog")), nullptr);
    app->send("quit");
    EXPECT_EQ(app->finish(), 0);
}

} // namespace
