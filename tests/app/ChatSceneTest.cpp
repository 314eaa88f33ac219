// Reader scene layout and controls: refusing unsafe or unknown stories, the first
// launch's layout, screen type 5, the switches, the back key and the close button.
#include "ReaderTestSupport.h"

#include "engine/events/KeyCode.h"
#include "src/widgets/EmojiLabel.h"

using engine::Color3B;

namespace {

// Drives the reader scene the way a player would and reads back its getters, stored settings and
// logged effects. The search here goes depth first, tests a node before its children and gives
// null when no sprite or image view shows the picture, so tests can reach buttons that have no
// getter. Most tests open the story tiny and tap at a button's world centre. Settings that shape
// the layout have to be stored before the scene is opened.
engine::Node* findByImage(engine::Node& root, const std::string& image) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&root);
        sprite && sprite->imageName() == image) {
        return sprite;
    }
    if (auto* view = dynamic_cast<engine::ImageView*>(&root); view && view->imageName() == image) {
        return view;
    }
    for (const auto& child : root.children()) {
        if (engine::Node* found = findByImage(*child, image)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(ReaderTest, CreateSceneRefusesUnsafeAndUnknownIds) {
    for (const std::string& id : std::vector<std::string>{"", "../tiny", "tiny/", "a b", "ti\"ny",
                                                          "no_such_story", std::string(65, 'a')}) {
        EXPECT_FALSE(ChatScene::createScene(id)) << id;
    }
    // One accepted id shows that the refusals above come from the ids, not from a setup in which
    // no story opens.
    EXPECT_TRUE(ChatScene::createScene("tiny"));
}

TEST_F(ReaderTest, FirstLaunchLayout) {
    ChatScene* chat = open("tiny");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->inspect().background->color(), Color3B(238, 236, 253));
    EXPECT_EQ(chat->inspect().textSizeButton->imageName(), "aa_small.png");
    EXPECT_EQ(chat->inspect().dayNightButton->imageName(), "day.png");
    EXPECT_EQ(chat->inspect().autoPlayButton->imageName(), "play.png");
    EXPECT_EQ(findByImage(*chat, "nav_close.png"), nullptr);
    engine::Node* menu = findByImage(*chat, "nav_menu.png");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->position(), engine::Vec2(740, H - 42));
    EXPECT_EQ(chat->inspect().textSizeButton->position(), engine::Vec2(90, 52));
    EXPECT_EQ(chat->inspect().autoPlayButton->position(), engine::Vec2(400, 92));
    EXPECT_EQ(chat->inspect().dayNightButton->position(), engine::Vec2(710, 52));

    engine::ScrollView* view = chat->inspect().chatScrollView;
    EXPECT_EQ(view->position(), engine::Vec2(0, 105));
    EXPECT_FLOAT_EQ(chat->inspect().chatViewHeight, H - 95 - 105);
    EXPECT_TRUE(view->isVisible());

    engine::Sprite* hint = chat->inspect().tutorialHint;
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->position(), engine::Vec2(400, 212));
    EXPECT_EQ(hint->anchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(engine::Settings::instance().getString("tut_story", ""), "tiny");
    EXPECT_EQ(effects("engagementWithDecisionPoint").size(), 1u);
    EXPECT_EQ(effects("\"StoryOpen\",\"{\\\"storyName\\\":\\\"tiny\\\"}\"").size(), 1u);
}

TEST_F(ReaderTest, StoredSwitchesAndACompletedStoryShowInTheLayout) {
    auto& store = engine::Settings::instance();
    store.setBool("night-mode", true);
    store.setBool("large-text", true);
    store.setBool("play-tut-shown", true);
    store.setBool("first_story_completed", true);
    ChatScene* chat = open("tiny");
    EXPECT_EQ(chat->inspect().background->color(), Color3B(45, 61, 71));
    EXPECT_EQ(chat->inspect().textSizeButton->imageName(), "aa_large.png");
    EXPECT_EQ(chat->inspect().dayNightButton->imageName(), "night.png");
    EXPECT_EQ(chat->inspect().tutorialHint, nullptr);
    engine::Node* close = findByImage(*chat, "nav_close.png");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->position(), engine::Vec2(60, H - 42));
}

class ReaderTallTest : public ReaderTest {
    // Only the screen type differs from ReaderTest, so the changed numbers below all come from it.
    int screenType() const override { return 5; }
};

TEST_F(ReaderTallTest, ScreenTypeFiveHasTallerBars) {
    ChatScene* chat = open("tiny");
    EXPECT_FLOAT_EQ(chat->inspect().chatViewHeight, H - 180 - 145);
    EXPECT_EQ(chat->inspect().chatScrollView->position(), engine::Vec2(0, 145));
    EXPECT_EQ(findByImage(*chat, "nav_menu.png")->position(), engine::Vec2(740, H - 118));
    EXPECT_EQ(chat->inspect().textSizeButton->position(), engine::Vec2(90, 90));
    EXPECT_EQ(chat->inspect().autoPlayButton->position(), engine::Vec2(400, 130));
}

TEST_F(ReaderTest, DayNightSwitchRecoloursAnnouncementsAtOnce) {
    ChatScene* chat = open("tiny");
    for (int i = 0; i < 3; ++i) {
        tapAndWait();
    }
    auto* announcement = dynamic_cast<EmojiLabel*>(chat->getChatWidgets().at(2).get());
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->textColor(), engine::Color4B(104, 88, 226, 255));

    tapAt(centreOf(*chat->inspect().dayNightButton));
    EXPECT_TRUE(chat->isNightMode());
    EXPECT_EQ(chat->inspect().dayNightButton->imageName(), "night.png");
    EXPECT_EQ(chat->inspect().background->color(), Color3B(45, 61, 71));
    EXPECT_EQ(announcement->textColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_TRUE(engine::Settings::instance().getBool("night-mode", false));

    tapAt(centreOf(*chat->inspect().dayNightButton));
    EXPECT_EQ(announcement->textColor(), engine::Color4B(104, 88, 226, 255));
    EXPECT_EQ(effects("lightDarkToggle").size(), 2u);
    EXPECT_EQ(effects("VL_SettingsSwitch").size(), 2u);
}

TEST_F(ReaderTest, TextSizeSwitchRebuildsTheSameMessagesSilently) {
    ChatScene* chat = open("tiny");
    for (int i = 0; i < 4; ++i) {
        tapAndWait();
    }
    ASSERT_EQ(chat->getChatWidgets().size(), 4u);
    std::vector<int> tags;
    for (const auto& widget : chat->getChatWidgets()) {
        tags.push_back(widget->tag());
    }
    float smallHeight = chat->inspect().columnHeight;
    int soundsBefore = soundCount();

    tapAt(centreOf(*chat->inspect().textSizeButton));
    EXPECT_FALSE(chat->inspect().chatScrollView->isVisible()); // until the save check answers
    settle();
    advance(0.2);
    EXPECT_TRUE(chat->isLargeText());
    EXPECT_EQ(chat->inspect().textSizeButton->imageName(), "aa_large.png");
    EXPECT_TRUE(chat->inspect().chatScrollView->isVisible());
    ASSERT_EQ(chat->getChatWidgets().size(), 4u);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(chat->getChatWidgets()[i]->tag(), tags[i]);
    }
    EXPECT_GT(chat->inspect().columnHeight, smallHeight);
    EXPECT_EQ(soundCount(), soundsBefore + 1); // the switch's own sound only
    EXPECT_TRUE(chat->inspect().tapReady);
    EXPECT_EQ(effects("sizeToggle").size(), 1u);
    EXPECT_EQ(chat->getNodeIndex(), 3);
}

TEST_F(ReaderTest, BackKeyBeforeAnyCompletionEndsTheApp) {
    open("tiny");
    events().dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(engine::Director::instance().hasEnded());
    auto calls = hostCalls();
    // Guards the index below: size() is unsigned, so with a single call, size() - 2 would wrap to
    // a huge number.
    ASSERT_GE(calls.size(), 2u);
    // The order matters: storyAbandoned is the last call but one and StoryAbandoned the last, both
    // sent although the app ends.
    EXPECT_NE(calls[calls.size() - 2].find("\"trackEventDDNA\",\"args\":[\"storyAbandoned\""),
              std::string::npos);
    EXPECT_NE(calls.back().find("\"StoryAbandoned\",\"{\\\"storyName\\\":\\\"tiny\\\"}\""),
              std::string::npos);
    EXPECT_EQ(effects("VL_GenericClick").size(), 1u);
}

TEST_F(ReaderTest, CloseButtonAfterACompletionFadesToTheCatalogue) {
    engine::Settings::instance().setBool("first_story_completed", true);
    // An empty scene is enough, since the test compares identity: the very scene the navigator
    // hands out must be the one shown.
    auto catalogue = engine::Scene::create();
    testNavigator->catalogue = catalogue;
    std::vector<engine::SceneChange> changes;
    engine::Director::instance().setSceneChangeObserver(
        [&](const engine::SceneChange& change) { changes.push_back(change); });
    ChatScene* chat = open("tiny");
    // Drops whatever opening the reader reported, so the single change left is the one made by the
    // close button.
    changes.clear();
    tapAt(centreOf(*findByImage(*chat, "nav_close.png")));
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].scene, catalogue);
    EXPECT_EQ(changes[0].transition, "fade");
    EXPECT_DOUBLE_EQ(changes[0].duration, 0.25);
    EXPECT_EQ(effects("storyAbandoned").size(), 1u);
}

TEST_F(ReaderTest, TheMenuButtonTappedInTwoFramesInARowLeavesTheSceneUndimmed) {
    // The second tap closes the new menu during its opening fade.
    testNavigator->dialogs = TestNavigator::Dialogs::Real;
    ChatScene* chat = open("tiny");
    engine::Vec2 menu = centreOf(*findByImage(*chat, "nav_menu.png"));
    tapAt(menu);
    tapAt(menu);
    advance(1.0);
    engine::Node* overlay = nullptr;
    for (const auto& child : chat->children()) {
        if (child->localZOrder() == VelLayer::OVERLAY_Z) {
            overlay = child.get();
        }
    }
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->childCount(), 0u);
    EXPECT_EQ(overlay->opacity(), 0);
}

TEST_F(ReaderTest, MenuButtonOpensTheSideMenuOnlyWhileNothingIsOpen) {
    testNavigator->dialogs = TestNavigator::Dialogs::StandIn; // the menu, not yet dimming
    ChatScene* chat = open("tiny");
    engine::Vec2 menu = centreOf(*findByImage(*chat, "nav_menu.png"));
    tapAt(menu);
    // The second tap lands on the same spot while the first dialog is open, and must not cause
    // another request.
    tapAt(menu);
    ASSERT_EQ(testNavigator->dialogRequests.size(), 1u);
    EXPECT_EQ(testNavigator->dialogRequests[0].kind, DialogKind::SideMenu);
}
