// Side menu: the slide-in, closing by an outside tap, the items and their
// actions, the sound switch, the data-settings item, and help after the slide-out.
#include "DialogTestSupport.h"

#include "src/dialogs/HelpDialog.h"
#include "src/dialogs/SideMenu.h"

using engine::Vec2;

// Builds a real side menu on the dimmer of the host scene, taps it and moves time by hand, then
// checks node positions, recorded host calls, sounds, events and stored settings. SetUp puts the
// host scene on stage first, since the menu is created on that scene's dimmer. open() returns a
// menu that has finished sliding in, and tapItem() finds an item by its tag and taps its centre.
// Closing takes time as well, so a test has to advance the clock before it looks for the results.
class SideMenuTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        runHost();
    }
    // The checks are EXPECT because the ASSERT macros return without a value and need a void
    // function. The 0.3 seconds outlast the slide-in, so callers can tap items at their final
    // places.
    engine::Ref<SideMenu> open() {
        auto menu = SideMenu::createSideMenu(host->dimmer());
        EXPECT_TRUE(menu);
        EXPECT_TRUE(menu->show());
        advance(0.3);
        return menu;
    }
    // The returned pointer belongs to the menu. Null means that no clickable has the tag, which
    // the data-settings test uses as proof of absence.
    static engine::Node* item(const SideMenu& menu, int tag) {
        for (const auto& node : menu.getClickables()) {
            if (node->tag() == tag) {
                return node.get();
            }
        }
        return nullptr;
    }
    static std::vector<int> tags(const SideMenu& menu) {
        std::vector<int> found;
        for (const auto& node : menu.getClickables()) {
            found.push_back(node->tag());
        }
        return found;
    }
    void tapItem(const SideMenu& menu, int tag) {
        engine::Node* node = item(menu, tag);
        // A failed ASSERT leaves this helper but not the calling test, so the streamed tag is what
        // tells which item was missing.
        ASSERT_NE(node, nullptr) << tag;
        tap(centreOf(node));
    }
    // The open panel is 490 wide and ends at x = 808, so it starts at 318 and x = 100 lies to its
    // left.
    static constexpr Vec2 OUTSIDE{100, 600};
};

TEST_F(SideMenuTest, SlidesInFromTheRightOverTheDimmedScene) {
    auto menu = SideMenu::createSideMenu(host->dimmer());
    ASSERT_TRUE(menu);
    // Before show() the panel waits just past the right edge of the 800-wide screen.
    EXPECT_FLOAT_EQ(menu->getPanel()->worldBoundingBox().minX(), 800);
    EXPECT_TRUE(menu->show());
    // A second show() is refused; the single opening sound checked below would also expose a
    // restarted slide-in.
    EXPECT_FALSE(menu->show());
    advance(0.3);
    engine::Rect panel = menu->getPanel()->worldBoundingBox();
    EXPECT_FLOAT_EQ(panel.maxX(), 808);
    EXPECT_FLOAT_EQ(panel.size.width, 490);
    EXPECT_FLOAT_EQ(panel.maxY(), H);
    EXPECT_EQ(host->dimmer()->opacity(), 175);
    EXPECT_EQ(sounds("VL_SideBar_Open.mp3"), 1u);
    EXPECT_EQ(tags(*menu), (std::vector<int>{0, 6, 7, 5, 2, 3, 4}));
    // Items hang from the panel's right edge, one row of 110 apart.
    EXPECT_FLOAT_EQ(item(*menu, 6)->worldBoundingBox().maxX(), 808);
    EXPECT_FLOAT_EQ(centreOf(item(*menu, 6)).y - centreOf(item(*menu, 7)).y, 110);
    EXPECT_FLOAT_EQ(centreOf(item(*menu, 0)).y - centreOf(item(*menu, 6)).y, 100);
}

TEST_F(SideMenuTest, AnOutsideTapClosesOnceAndTheBackKeyPassesTheMenuBy) {
    // This clickable lies under the menu and records in host->clicks any tap that gets through.
    host->addFullScreenClickable();
    auto menu = open();
    back();
    EXPECT_EQ(host->backs, 1);
    EXPECT_TRUE(menu->isShown());

    tap(OUTSIDE);
    EXPECT_TRUE(host->clicks.empty());
    advance(0.1);
    // After 0.1 seconds the menu is still sliding out. This tap must neither start a second close,
    // which would play the sound again, nor reach the host.
    tap(OUTSIDE);
    advance(0.2);
    EXPECT_EQ(sounds("VL_SideBar_Close.mp3"), 1u);
    // The Ref held here keeps the menu alive after its removal, so its parent can still be read.
    EXPECT_EQ(menu->parent(), nullptr);
    EXPECT_EQ(host->dimmer()->opacity(), 0);
    EXPECT_TRUE(host->events.empty());
    EXPECT_TRUE(host->clicks.empty());
}

TEST_F(SideMenuTest, ATapOnThePanelBetweenItemsDoesNothing) {
    auto menu = open();
    engine::Rect upper = item(*menu, 6)->worldBoundingBox();
    engine::Rect lower = item(*menu, 7)->worldBoundingBox();
    // The y is halfway between the bottom of one row and the top of the next, and x = 600 is
    // inside the panel, so the tap hits no item.
    tap({600, (upper.minY() + lower.maxY()) / 2});
    advance(0.3);
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(effects("\"kind\":\"host\"").size(), 0u);
    EXPECT_EQ(sounds("VL_GenericClick.mp3"), 0u);
}

TEST_F(SideMenuTest, HostActionsClickAndKeepTheMenuOpen) {
    auto menu = open();
    struct Case {
        int tag;
        const char* call;
    };
    const Case cases[] = {
        {SideMenu::TAG_INVITE, "\"call\":\"inviteFriends\""},
        {SideMenu::TAG_SHARE, "\"call\":\"share\",\"args\":[\"\"]"},
        {SideMenu::TAG_RATE, "\"call\":\"rateApp\""},
        {SideMenu::TAG_MORE_APPS, "\"call\":\"moreApps\""},
    };
    // Recorded sounds add up over the test, so the expected total runs from 1 to 4.
    std::size_t clicks = 0;
    for (const Case& c : cases) {
        tapItem(*menu, c.tag);
        EXPECT_EQ(effects(c.call).size(), 1u) << c.call;
        EXPECT_EQ(sounds("VL_GenericClick.mp3"), ++clicks) << c.call;
    }
    EXPECT_TRUE(menu->isShown());
}

TEST_F(SideMenuTest, TheSoundSwitchFlipsItsPictureAndIsHeardOnlyWhenSwitchedOn) {
    auto menu = open();
    tapItem(*menu, SideMenu::TAG_SOUND);
    EXPECT_FALSE(VelGame::getInstance()->isSoundEnabled());
    EXPECT_EQ(menu->getSoundButton()->imageName(), "side_btn6b.png");
    // Sound is already off when the click would play, so switching off is silent; switching on is
    // heard because the new state applies first.
    EXPECT_EQ(sounds("VL_GenericClick.mp3"), 0u);
    tapItem(*menu, SideMenu::TAG_SOUND);
    EXPECT_TRUE(VelGame::getInstance()->isSoundEnabled());
    EXPECT_EQ(menu->getSoundButton()->imageName(), "side_btn6.png");
    EXPECT_EQ(sounds("VL_GenericClick.mp3"), 1u);
    EXPECT_EQ(tracked("soundToggle"), 2u);
    // The fallback is false, so true can only come from the stored value.
    EXPECT_TRUE(engine::Settings::instance().getBool("sound", false));
}

TEST_F(SideMenuTest, AMenuBuiltWithSoundOffShowsTheOffPicture) {
    VelGame::getInstance()->setSoundEnabled(false);
    auto menu = open();
    EXPECT_EQ(menu->getSoundButton()->imageName(), "side_btn6b.png");
    EXPECT_EQ(sounds("VL_SideBar_Open.mp3"), 0u);
}

TEST_F(SideMenuTest, DataSettingsAppearsOnlyOnceConsentWasAskedFor) {
    auto before = open();
    std::vector<Vec2> placesBefore;
    for (const auto& node : before->getClickables()) {
        placesBefore.push_back(centreOf(node.get()));
    }
    EXPECT_EQ(item(*before, SideMenu::TAG_DATA_SETTINGS), nullptr);
    // This skips the slide-out, so the dimmer must be cleared by hand to give the second menu the
    // same start.
    before->removeFromParent(true);
    host->dimmer()->setOpacity(0);

    engine::Settings::instance().setBool("consent_dialog_shown", true);
    auto after = open();
    ASSERT_EQ(tags(*after), (std::vector<int>{0, 6, 7, 5, 2, 3, 4, 9}));
    // The new item comes last in the list, so the first seven indexes compare the same items and
    // must not have moved.
    for (std::size_t i = 0; i < placesBefore.size(); ++i) {
        EXPECT_EQ(centreOf(after->getClickables()[i].get()), placesBefore[i]);
    }
    engine::Node* data = item(*after, SideMenu::TAG_DATA_SETTINGS);
    EXPECT_FLOAT_EQ(centreOf(item(*after, 4)).y - centreOf(data).y, 110);
    ASSERT_EQ(data->childCount(), 2u);
    EXPECT_EQ(data->children()[0]->position(), (Vec2{60, 42}));
    EXPECT_EQ(data->children()[1]->className(), "VelLabel");
}

TEST_F(SideMenuTest, HelpOpensAfterTheSlideOutOverTheClearedOverlay) {
    // Help is opened inside the event itself, so a menu that cleaned up the overlay after sending
    // it would disturb the new dialog.
    host->onEvent = [this](const std::string& name) {
        if (name == "EVENT_HELP_DIALOG") {
            HelpDialog::createDialog(host->dimmer())->show();
        }
    };
    auto menu = open();
    tapItem(*menu, SideMenu::TAG_HELP);
    advance(0.1);
    EXPECT_TRUE(host->events.empty());
    // This tap falls into the slide-out and must not drop the pending help or play the closing
    // sound twice.
    tap(OUTSIDE);
    advance(0.15);
    ASSERT_EQ(host->events, std::vector<std::string>{"EVENT_HELP_DIALOG"});
    // Sent after the menu left the overlay.
    EXPECT_EQ(host->overlayAtEvent.front().first, 0u);
    advance(0.3);
    ASSERT_EQ(host->dimmer()->childCount(), 1u);
    EXPECT_EQ(host->dimmer()->children().front()->className(), "HelpDialog");
    EXPECT_EQ(host->dimmer()->opacity(), 175);
    EXPECT_EQ(sounds("VL_SideBar_Close.mp3"), 1u);
}

TEST_F(SideMenuTest, DataSettingsItemSendsItsEventAfterClosing) {
    engine::Settings::instance().setBool("consent_dialog_shown", true);
    auto menu = open();
    tapItem(*menu, SideMenu::TAG_DATA_SETTINGS);
    // The tap only notes the tag; the event goes out once the menu has closed.
    EXPECT_EQ(menu->getPendingItem(), SideMenu::TAG_DATA_SETTINGS);
    advance(0.25);
    EXPECT_EQ(host->events, std::vector<std::string>{"EVENT_DATA_SETTINGS_DIALOG"});
}

class SideMenuTallScreenTest : public SideMenuTest {
protected:
    int screenType() const override { return 5; }
};

TEST_F(SideMenuTallScreenTest, TheCloseButtonSits65Lower) {
    auto menu = open();
    engine::Node* close = item(*menu, SideMenu::TAG_CLOSE);
    // 120 below the panel's top instead of 55.
    EXPECT_FLOAT_EQ(close->position().y, H + 100 - 120);
    // The parent's origin lies 100 below the world's, so H + 100 - 120 in its space and H - 120 in
    // the world are the same spot.
    EXPECT_FLOAT_EQ(centreOf(close).y, H - 120);
}
