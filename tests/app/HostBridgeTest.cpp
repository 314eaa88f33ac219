// Desktop host: every wrapper is recorded as the host method with its arguments,
// the two questions can be overridden, and the desktop stand-ins do their work.
#include "CoreTestSupport.h"

#include "engine/platform/PropertyList.h"
#include "src/core/PlatformBridge.h"
#include "src/host/desktop/DesktopHost.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

// Calls the host wrappers and reads back what they left in the effects log, so the log is both the
// output and the evidence. A test runs a wrapper, hostCalls() turns the host lines into "name
// args" strings in log order, and the whole list is compared, which also catches extra calls.
// Feedback and data export are checked further by their other effects and by the file written into
// the data folder. The locale test stands apart from the fixture, because it works on the process
// environment alone.
class HostBridgeTest : public CoreTest {
protected:
    // The overrides are set through free functions and outlive the fixture object. Left in place,
    // they would answer for the desktop in the next test, which expects DESKTOP_PLATFORM_CODE
    // until it sets its own.
    void TearDown() override {
        setHostPlatformOverride(std::nullopt);
        setHostCountryOverride(std::nullopt);
        CoreTest::TearDown();
    }
    // The "call" and "args" of every host line, as compact JSON text.
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> calls;
        for (const std::string& line : effects("\"kind\":\"host\"")) {
            rapidjson::Document doc;
            doc.Parse(line.c_str());
            // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_FALSE(doc.HasParseError()) << line;
            // Skips the 7 characters of "args": and later cuts at the last brace, so this relies
            // on args being the final member of the line. A line ending in "args":[1]} yields [1].
            auto args = line.substr(line.find("\"args\":") + 7);
            calls.push_back(std::string(doc["call"].GetString()) + " " +
                            args.substr(0, args.rfind('}')));
        }
        return calls;
    }
};

TEST_F(HostBridgeTest, EveryWrapperRecordsItsHostMethodAndArguments) {
    // The calls are wrapped in lambdas so that nothing runs until the log has been reset for that
    // case. Order within an expected list matters: rating and sharing must record their tracking
    // event before the host call itself.
    const std::pair<std::function<void()>, std::vector<std::string>> cases[] = {
        {[] { PCTrackEventDDNA("storyStarted", R"({"storyName":"a"})"); },
         {R"(trackEventDDNA ["storyStarted","{\"storyName\":\"a\"}"])"}},
        {[] { PCTrackEvent("e", ""); }, {R"(trackEvent ["e",""])"}},
        {[] { PCEngagementWithDecisionPoint("Lobby", ""); },
         {R"(engagementWithDecisionPoint ["Lobby",""])"}},
        {[] { PCKochavaEvent("Story Started"); }, {R"(kochavaEvent ["Story Started"])"}},
        {[] { PCRateApp(); }, {R"(trackEventDDNA ["rateTheApp",""])", "rateApp []"}},
        {[] { PCMoreApps(); }, {"moreApps []"}},
        {[] { PCInviteFriends(); }, {"inviteFriends []"}},
        {[] { PCShare("Read this"); },
         {R"(trackEventDDNA ["share",""])", R"(share ["Read this"])"}},
        {[] { PCShareEmail(); }, {"shareEmail []"}},
        {[] { PCShareSMS(); }, {"shareSMS []"}},
        {[] { PCShareFacebook(); }, {"shareFacebook []"}},
        {[] { PCNotifyConsent(1); }, {"notifyConsent [1]"}},
        {[] { PCNotifyConsent(0); }, {"notifyConsent [0]"}},
    };
    for (const auto& [call, expected] : cases) {
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
        call();
        EXPECT_EQ(hostCalls(), expected);
    }
}

TEST_F(HostBridgeTest, PlatformAndCountryAnswerTheirOverrides) {
    EXPECT_EQ(PCGetPlatform(), DESKTOP_PLATFORM_CODE);
    setHostPlatformOverride(2);
    EXPECT_EQ(PCGetPlatform(), 2);
    setHostCountryOverride("FR");
    EXPECT_EQ(PCGetCountryCode(), "FR");
    // A question is recorded even when an override answers it, hence two platform lines for the
    // two askings.
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"getPlatform []", "getPlatform []", "getCountryCode []"}));
}

TEST(HostLocale, TheCountryIsTheLocalesTerritory) {
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The text is copied because a pointer from getenv may stop being valid once the environment
    // changes. Afterwards saved[i] serves only to tell an unset variable from an empty one.
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        keep[i] = saved[i] ? saved[i] : "";
        unsetenv(names[i]);
    }
    // The territory is upper-cased (de_at gives AT) and ends before an encoding or a modifier. A
    // locale without one, or with digits in its place, gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "US"}, {"de_at", "AT"}, {"pt_BR@euro", "BR"}, {"C", ""},
        {"C.UTF-8", ""},       {"en_1234", ""},
    };
    for (auto [locale, country] : cases) {
        setenv("LANG", locale, 1);
        EXPECT_EQ(desktopLocaleCountry(), country) << locale;
    }
    // LANG still holds en_1234 from the last case, which gives no country, so SE can only come
    // from LC_ALL.
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    EXPECT_EQ(desktopLocaleCountry(), "SE") << "LC_ALL wins over LANG";
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            setenv(names[i], keep[i].c_str(), 1);
        } else {
            // A variable that did not exist is removed again instead of being left behind as an
            // empty string.
            unsetenv(names[i]);
        }
    }
}

TEST_F(HostBridgeTest, FeedbackOpensAMailToTheSupportSetting) {
    engine::Settings::instance().setString("supportEmail", "help@example.org");
    PCSendFeedback();
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{R"(sendFeedback ["YES"])"}));
    // The mail is a separate effect: the host line carries only "YES", so the address must have
    // been read from the setting.
    EXPECT_EQ(effects("mailto:help@example.org").size(), 1u);
}

TEST_F(HostBridgeTest, ADataRequestExportsSettingsAndSaveFilesAsOneJsonFile) {
    engine::Settings::instance().setInt("lantern_path_progress", 40);
    // The quotes inside the value check that the export escapes strings; unescaped, they would
    // break the parse below.
    engine::Settings::instance().setString("firstStory", "lantern \"path\"");
    std::filesystem::create_directories(dataDir / "save");
    engine::Value::Array path;
    engine::Value::Dictionary record;
    record.set("json", "story.json");
    record.set("index", 5);
    path.emplace_back(record);
    ASSERT_TRUE(engine::writePropertyListFile((dataDir / "save/lantern_path.plist").string(),
                                              engine::Value(path)));
    // The unnamed streams are destroyed at the end of their statements, so both files are flushed
    // and closed before the export reads them.
    std::ofstream(dataDir / "save/lantern_path_downloaded_likes.json") << R"({"7":[1,2,3,4,5]})";
    std::ofstream(dataDir / "save/stray.txt") << "not json";

    PCRequestData();

    std::ifstream in(dataDir / DATA_EXPORT_FILE);
    ASSERT_TRUE(in) << "export written into the data folder";
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << text.str();
    EXPECT_EQ(doc["settings"]["lantern_path_progress"].GetInt(), 40);
    EXPECT_STREQ(doc["settings"]["firstStory"].GetString(), "lantern \"path\"");
    const auto& save = doc["save"];
    // Three treatments by file: the property list is converted to JSON, the JSON file is embedded
    // as a structure that can be indexed, and other text becomes a plain string.
    EXPECT_EQ(save["lantern_path.plist"][0]["index"].GetInt(), 5);
    EXPECT_EQ(save["lantern_path_downloaded_likes.json"]["7"][4].GetInt(), 5);
    EXPECT_STREQ(save["stray.txt"].GetString(), "not json");

    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"requestUserData []"}));
    auto boxes = effects("\"messageBox\"");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(DATA_EXPORT_FILE), std::string::npos) << boxes[0];
}
