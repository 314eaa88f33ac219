// The host's callbacks: the remote-parameter table and refused texts, in-app
// actions by exact match, the deep-link rules in order, text messages, and the
// consent prompt before and after start-up.
#include "DialogTestSupport.h"

#include "src/host/HostCallbacks.h"
#include "src/reader/ChatScene.h"
#include "src/screens/PrivacyScene.h"

// Calls the host's callbacks directly and watches their results in the shared singletons: stored
// settings, the flush state, host lines in the effects log, and recorded scene changes. Parameter
// texts go into the settings, while actions and links lead to host calls or a new scene. Tests
// that need a running scene call runHost() first, and advance a frame before inspecting the layer
// that a scene change brought in. Loops over cases clear the recorded state at the start of a
// round, so one case cannot satisfy the next.
class HostCallbackTest : public DialogTest {
protected:
    engine::Settings& settings() { return engine::Settings::instance(); }
    std::vector<std::string> keys() {
        std::vector<std::string> names;
        for (const auto& [key, value] : settings().entries()) {
            names.push_back(key);
        }
        return names;
    }
};

TEST_F(HostCallbackTest, ParametersWriteEachKnownMemberOfItsType) {
    handleGameParameterChanged("GameParameters",
                               "{\"lobbyType\": \"LIST\", \"shareStoryPer\": 30}");
    // The whole key list is compared, so an unexpected write fails too. sessionCount does not come
    // from the parameter text.
    EXPECT_EQ(keys(), (std::vector<std::string>{"sessionCount", "lobbyType", "shareStoryPer"}));
    EXPECT_EQ(settings().getString("lobbyType", ""), "LIST");
    EXPECT_EQ(settings().getInt("shareStoryPer", 0), 30);
    EXPECT_TRUE(VelGame::getInstance()->isFlushPending());

    // A wrong type costs only that member: the number 7 and the string "50" are skipped while the
    // two valid strings beside them are stored. A key that the table does not know writes nothing.
    handleGameParameterChanged("",
                               "{\"shareStoryText\":\"Read this!\",\"firstStory\":\"orbit_nine\","
                               "\"lobbyType\":7,\"shareStoryPer\":\"50\",\"other\":1}");
    EXPECT_EQ(settings().getString("shareStoryText", ""), "Read this!");
    EXPECT_EQ(settings().getString("firstStory", ""), "orbit_nine");
    // Members of another type than the table's are left alone.
    EXPECT_EQ(settings().getString("lobbyType", ""), "LIST");
    EXPECT_EQ(settings().getInt("shareStoryPer", 0), 30);
    EXPECT_FALSE(settings().has("other"));
}

TEST_F(HostCallbackTest, TheFirstStoryIsTakenOnlyWhileNoneIsStored) {
    // An empty stored string counts as no story, so orbit_nine is accepted; after that the slot is
    // filled and dragon_chat is ignored.
    settings().setString("firstStory", "");
    handleGameParameterChanged("", "{\"firstStory\":\"orbit_nine\"}");
    handleGameParameterChanged("", "{\"firstStory\":\"dragon_chat\"}");
    EXPECT_EQ(settings().getString("firstStory", ""), "orbit_nine");
}

TEST_F(HostCallbackTest, RefusedParameterTextsChangeNothingButStillScheduleTheFlush) {
    // Valid JSON, but 16 bytes over the limit: the value alone uses up MAX_REMOTE_PARAMS_BYTES and
    // the key and punctuation come on top.
    std::string big = "{\"lobbyType\":\"" + std::string(MAX_REMOTE_PARAMS_BYTES, 'x') + "\"}";
    // Brackets nested 200000 deep; a parser that recursed once per level could run out of stack
    // here.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Refusal applies to the text as a whole. A nested object under an unrelated key discards the
    // valid lobbyType next to it, unlike a member of the wrong simple type, which is skipped
    // alone.
    const std::string cases[] = {
        "",
        "not json",
        "[\"lobbyType\", \"LIST\"]",
        "\"lobbyType\"",
        "{\"lobbyType\": \"LIST\"",
        big,
        "{\"lobbyType\":\"LIST\",\"extra\":{\"a\":1}}",
        "{\"lobbyType\":\"LIST\",\"x\":" + deep + "}",
        deep,
    };
    for (const std::string& text : cases) {
        // A fresh game object is needed per case, otherwise the pending flush of the previous case
        // would still be set and the check below would prove nothing.
        VelGame::destroyInstance();
        engine::Director::reset();
        VelGame::getInstance()->init(0, 4, 1.0f, false);
        handleGameParameterChanged("", text.c_str());
        EXPECT_FALSE(settings().has("lobbyType")) << text.substr(0, 40);
        // Only the first 40 characters go into a failure message, as some of these texts are
        // hundreds of thousands of characters long.
        EXPECT_TRUE(VelGame::getInstance()->isFlushPending()) << text.substr(0, 40);
    }
    // Null for both arguments must be tolerated and treated like a refused text.
    handleGameParameterChanged(nullptr, nullptr);
    EXPECT_FALSE(settings().has("lobbyType"));
}

TEST_F(HostCallbackTest, ActionsMatchTheWholeTextExactly) {
    struct Case {
        const char* action;
        // Null means that the action must leave no host line whatsoever, not merely that a
        // particular call is absent.
        const char* call;
    };
    const Case cases[] = {
        {"share", "share"},     {"inviteFriends", "inviteFriends"},
        {"rateApp", "rateApp"}, {"Share", nullptr},
        {"share ", nullptr},    {"rate", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
        handleDDNAImageMessageAction(c.action);
        if (c.call) {
            // Counts lines of this one name, so other host lines accompanying the call are not
            // examined.
            EXPECT_EQ(hostCalls(c.call), 1u) << c.action;
        } else {
            EXPECT_TRUE(effects("\"kind\":\"host\"").empty()) << c.action;
        }
    }
}

TEST_F(HostCallbackTest, DeepLinksFollowTheirRulesInOrder) {
    struct Case {
        const char* link;
        bool invites;
        const char* opens; // story id, or null
    };
    // An invitation is looked for first and wins even when a story link follows it. Both forms may
    // sit inside longer text, but the story id must name a known story: an empty id, an unknown
    // one or one with path parts opens nothing.
    const Case cases[] = {
        {"vl://invitefriends", true, nullptr},
        {"go vl://invitefriends then vl://story/orbit_nine", true, nullptr},
        {"vl://story/orbit_nine", false, "orbit_nine"},
        {"https://x.example/?l=vl://story/dragon_chat", false, "dragon_chat"},
        {"vl://story/", false, nullptr},
        {"vl://story/../save/x", false, nullptr},
        {"vl://story/no_such_story", false, nullptr},
        {"vl://story/orbit_nine/../../etc", false, nullptr},
        {"vl://stories", false, nullptr},
        {"", false, nullptr},
    };
    runHost();
    for (const Case& c : cases) {
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
        sceneChanges.clear();
        handleDDNADeepLink(c.link);
        EXPECT_EQ(hostCalls("inviteFriends"), c.invites ? 1u : 0u) << c.link;
        if (c.opens) {
            ASSERT_EQ(sceneChanges, std::vector<std::string>{"replace:ChatScene"}) << c.link;
            EXPECT_EQ(transitions.back(), "none");
            // The replacement has been requested but needs a frame before the running layer can be
            // expected to be the reader.
            frame();
            auto* reader = dynamic_cast<ChatScene*>(runningLayer());
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(reader->getStoryId(), c.opens);
        } else {
            EXPECT_TRUE(sceneChanges.empty()) << c.link;
        }
    }
}

TEST_F(HostCallbackTest, TextMessagesShowTheSystemMessageBox) {
    handleDDNATextMessage("News", "A new story is out");
    EXPECT_EQ(engine::MessageBox::instance().shown(),
              (std::vector<engine::ShownMessageBox>{{"News", "A new story is out"}}));
}

TEST_F(HostCallbackTest, AConsentPromptBeforeStartUpOnlyWritesAndFlags) {
    runHost();
    handlePromptConsent();
    EXPECT_TRUE(settings().getBool("show_terms", false));
    EXPECT_TRUE(settings().getBool("consent_dialog_shown", false));
    EXPECT_EQ(flushes, 1);
    // Start-up has not finished, so the prompt is left as a flag; the settings are nevertheless
    // written and flushed at once.
    EXPECT_EQ(VelGame::getInstance()->consentPromptPending, 1);
    EXPECT_TRUE(sceneChanges.empty());
}

TEST_F(HostCallbackTest, AConsentPromptAfterStartUpPushesTheTermsOverTheRunningScene) {
    runHost();
    // This is the switch between the two behaviours: with start-up complete the terms are shown
    // immediately and no pending flag is left.
    VelGame::getInstance()->startupComplete = 1;
    handlePromptConsent();
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(VelGame::getInstance()->consentPromptPending, 0);
    ASSERT_EQ(sceneChanges, std::vector<std::string>{"push:PrivacyScene"});
    frame();
    auto* terms = dynamic_cast<PrivacyScene*>(runningLayer());
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->getPage(), "terms");
    // The terms are running while the stack holds one entry, so the stack lists only the covered
    // scenes. The host scene must be there to return to, which a replacement would have lost.
    ASSERT_EQ(engine::Director::instance().sceneStack().size(), 1u);
    EXPECT_EQ(layerClass(engine::Director::instance().sceneStack()[0].get()), "HostLayer");
}
