// Terms screen: both pages and their web views, refusing the terms, answering the
// ad consent, "show_terms" until that answer, the inert back key, and the
// country parameters of every event.
#include "DialogTestSupport.h"

#include "engine/text/Label.h"
#include "src/core/PlatformBridge.h"
#include "src/screens/PrivacyScene.h"

// Each test starts with the host country fixed to DE and "show_terms" set, opens the scene through
// the director and finds its buttons by child name. What the scene did is then read from the
// recorded effects, the settings and the list of scene changes.
class PrivacySceneTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        setHostCountryOverride(std::string("DE"));
        engine::Settings::instance().setBool("show_terms", true);
    }
    // The override goes before the base fixture is torn down, so DE does not carry over into later
    // tests. std::nullopt removes it, whereas an empty string is itself a country value.
    void TearDown() override {
        setHostCountryOverride(std::nullopt);
        DialogTest::TearDown();
    }
    // With false the scene begins on the terms page. The result is null when the running layer is
    // not a PrivacyScene.
    PrivacyScene* open(bool adConsentOnly) {
        run(PrivacyScene::createScene(adConsentOnly));
        return dynamic_cast<PrivacyScene*>(runningLayer());
    }
    // The button is looked up anew at each press, because changing page removes the old page's
    // buttons. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void press(PrivacyScene* scene, const char* name) {
        engine::Node* button = scene->childByName(name);
        ASSERT_NE(button, nullptr) << name;
        tap(centreOf(button));
    }
    // Collects the direct children that are labels, in child order, so the tests can address the
    // texts by position with the heading first.
    std::vector<std::string> labels(const PrivacyScene* scene) const {
        std::vector<std::string> texts;
        for (const auto& child : scene->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
                texts.push_back(label->string());
            }
        }
        return texts;
    }
    // The parameters travel as a JSON string inside the JSON call, hence the doubled escaping. The
    // fragment for "x" reads "trackEventDDNA","args":["x","{\"userCountry\": \"DE\"}"], with the
    // space after the colon being part of the match.
    std::string event(const std::string& name) const {
        return "\"trackEventDDNA\",\"args\":[\"" + name +
               "\",\"{\\\"userCountry\\\": \\\"DE\\\"}\"]";
    }
};

TEST_F(PrivacySceneTest, TheTermsPageShowsThePackagedTermsAndItsButtons) {
    PrivacyScene* scene = open(false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPage(), "terms");
    std::vector<std::string> texts = labels(scene);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Terms & Conditions");
    EXPECT_NE(texts[1].find("accept our Terms of Use."), std::string::npos);
    engine::WebView* web = scene->getWebView();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), "web/license");
    EXPECT_NE(web->pageText().find("Velmora Terms of Use"), std::string::npos);
    // The view spans from 0.11 H + 170 up to 0.9 H - 40; with H at 1000 that is 280 to 860. The
    // buttons sit at 0.055 H, halfway up the bottom 0.11 H, and 180 units either side of x = 400.
    EXPECT_EQ(web->boundingBox(), (engine::Rect{60, 0.11f * H + 170, 700, 0.79f * H - 210}));
    EXPECT_EQ(scene->childByName("terms_decline")->position(), (engine::Vec2{220, 0.055f * H}));
    EXPECT_EQ(scene->childByName("terms_accept")->position(), (engine::Vec2{580, 0.055f * H}));
}

TEST_F(PrivacySceneTest, RefusingTheTermsShowsTheMessageEveryTimeAndStays) {
    PrivacyScene* scene = open(false);
    // Pressed twice to show that the refusal is not a one-time event: message, tracking event and
    // click sound must all come again.
    for (int i = 0; i < 2; ++i) {
        press(scene, "terms_decline");
        frame();
    }
    EXPECT_EQ(effects(event("termsAndConditionsDecline")).size(), 2u);
    auto boxes = engine::MessageBox::instance().shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (engine::ShownMessageBox{"", PrivacyScene::DECLINE_MESSAGE}));
    EXPECT_EQ(scene->getPage(), "terms");
    EXPECT_TRUE(sceneChanges.empty());
    EXPECT_EQ(sounds("VL_GenericClick.mp3"), 2u);
}

TEST_F(PrivacySceneTest, AcceptingTheTermsLeadsToTheAdConsentPageWithShowTermsStillSet) {
    PrivacyScene* scene = open(false);
    press(scene, "terms_accept");
    EXPECT_EQ(scene->getPage(), "adConsent");
    EXPECT_EQ(effects(event("termsAndConditionsAccepted")).size(), 1u);
    EXPECT_TRUE(VelGame::getInstance()->isFlushPending());
    // The page changes inside the same scene object, so the pointer stays valid while the terms
    // buttons are gone.
    EXPECT_EQ(scene->childByName("terms_accept"), nullptr);
    EXPECT_EQ(scene->getWebView()->url(), "web/ad_consent");
    EXPECT_NE(scene->getWebView()->pageText().find("Kochava"), std::string::npos);
    std::vector<std::string> texts = labels(scene);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Ad Consent");
    // The overlay survives the page change and stays on top.
    EXPECT_EQ(scene->children().back()->localZOrder(), VelLayer::OVERLAY_Z);
    // Time alone must neither clear the flag nor leave the page. The flag is read with false as
    // its default, so a missing key would fail the check too.
    advance(3);
    // A restart now would show the terms again.
    EXPECT_TRUE(engine::Settings::instance().getBool("show_terms", false));
    EXPECT_TRUE(sceneChanges.empty());
}

// One answer and its results: the child name of the button, the number sent with notifyConsent,
// the tracking event, whether the first story was already completed, and the scene that follows.
struct ConsentCase {
    const char* button;
    int consent;
    const char* event;
    bool completed;
    const char* next;
};

class PrivacyAnswerTest : public PrivacySceneTest,
                          public ::testing::WithParamInterface<ConsentCase> {};

// Goes through the terms page first, as a new reader would, and then answers the consent.
TEST_P(PrivacyAnswerTest, EitherAnswerTellsTheHostAndLeaves) {
    const ConsentCase& c = GetParam();
    engine::Settings::instance().setBool("first_story_completed", c.completed);
    PrivacyScene* scene = open(false);
    press(scene, "terms_accept");
    press(scene, c.button);
    EXPECT_EQ(effects("\"notifyConsent\",\"args\":[" + std::to_string(c.consent) + "]").size(), 1u);
    EXPECT_EQ(effects(event(c.event)).size(), 1u);
    // Both flags default to true here, so the checks pass only if false was really stored.
    EXPECT_FALSE(engine::Settings::instance().getBool("show_terms", true));
    EXPECT_FALSE(engine::Settings::instance().getBool("first_launch", true));
    // Comparing the whole list also proves that there was just one scene change.
    EXPECT_EQ(sceneChanges, std::vector<std::string>{std::string("replace:") + c.next});
    EXPECT_EQ(VelGame::getInstance()->startupComplete, 0);
    // A reader who has not finished the first story is sent into it, so its id must be stored and
    // at least one flush made.
    if (!c.completed) {
        EXPECT_EQ(engine::Settings::instance().getString("firstStory", ""), "lantern_path");
        EXPECT_GE(flushes, 1);
    }
}

// The two decline rows differ only in the completed flag, which shows that it picks the next
// scene. The generated names must be unique within the suite, and button plus destination keeps
// these three apart.
INSTANTIATE_TEST_SUITE_P(
    Answers, PrivacyAnswerTest,
    ::testing::Values(ConsentCase{"accept", 1, "adConsentAccepted", false, "ChatScene"},
                      ConsentCase{"decline", 0, "adConsentDeclined", false, "ChatScene"},
                      ConsentCase{"decline", 0, "adConsentDeclined", true, "StoryCatalogScene"}),
    [](const ::testing::TestParamInfo<ConsentCase>& info) {
        // Named by the answer and where it leads: "accept_ChatScene".
        return std::string(info.param.button) + "_" + info.param.next;
    });

TEST_F(PrivacySceneTest, TheBackKeyDoesNothingOnEitherPage) {
    PrivacyScene* scene = open(false);
    back();
    press(scene, "terms_accept");
    back();
    // A further frame gives any scene change or exit requested by the key the chance to take
    // effect before the checks.
    frame();
    EXPECT_EQ(scene->getPage(), "adConsent");
    EXPECT_TRUE(sceneChanges.empty());
    EXPECT_FALSE(engine::Director::instance().hasEnded());
}

TEST_F(PrivacySceneTest, PlainHttpLinksOpenOutsideAndOthersStayInTheView) {
    PrivacyScene* scene = open(true);
    engine::WebView* web = scene->getWebView();
    web->navigate("http://www.kochava.com/support-privacy/");
    EXPECT_EQ(engine::UrlOpener::instance().opened(),
              std::vector<std::string>{"http://www.kochava.com/support-privacy/"});
    // An https address loads in the view itself, and the opener's count stays at the one http link
    // from before.
    web->navigate("https://example.org/page");
    EXPECT_EQ(web->url(), "https://example.org/page");
    EXPECT_EQ(engine::UrlOpener::instance().opened().size(), 1u);
}

TEST_F(PrivacySceneTest, AnEmptyCountryCodeStillMakesAParameterObject) {
    // Replaces the DE from SetUp before the scene opens. The expected text is written out below
    // because event() has DE built in.
    setHostCountryOverride(std::string());
    PrivacyScene* scene = open(false);
    press(scene, "terms_decline");
    EXPECT_EQ(effects("\"termsAndConditionsDecline\",\"{\\\"userCountry\\\": \\\"\\\"}\"").size(),
              1u);
}
