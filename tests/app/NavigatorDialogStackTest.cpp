// The navigator's stack of open dialogs on real dialogs: what is open follows
// their opening, replacement and close animation, and nothing placed on the
// overlay without the navigator; a dialog that cannot be built or a missing
// navigator is reported, never a silent no-op.
#include "DialogTestSupport.h"

#include "src/core/Navigator.h"
#include "src/dialogs/SideMenu.h"
#include "src/dialogs/VelDialog.h"

class NavigatorDialogStackTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        testNavigator->dialogs = TestNavigator::Dialogs::Real;
        overlay = runHost()->dimmer();
    }
    VelDialog* newest() const { return dynamic_cast<VelDialog*>(overlay->children().back().get()); }

    engine::LayerColor* overlay = nullptr;
};

TEST_F(NavigatorDialogStackTest, TheStackFollowsOpeningReplacementAndClosing) {
    Navigator& navigator = Navigator::current();
    EXPECT_FALSE(navigator.isDialogOpen(*overlay));
    EXPECT_EQ(navigator.openDialog(DialogKind::Help, *overlay), NavStatus::Opened);
    EXPECT_EQ(navigator.topDialog(), DialogKind::Help);
    // Open from its first frame, before the overlay has darkened.
    EXPECT_EQ(overlay->opacity(), 0);
    EXPECT_TRUE(navigator.isDialogOpen(*overlay));
    EXPECT_EQ(navigator.openSideMenu(*overlay), NavStatus::Busy);

    // A newer dialog takes the older one's place on the stack as on the overlay.
    EXPECT_EQ(navigator.openDialog(DialogKind::DataSettings, *overlay), NavStatus::Opened);
    EXPECT_EQ(navigator.topDialog(), DialogKind::DataSettings);
    ASSERT_EQ(overlay->childCount(), 1u);

    // Still open while it shrinks away; closed once it has left the overlay.
    ASSERT_TRUE(newest() && newest()->hide());
    EXPECT_TRUE(navigator.isDialogOpen(*overlay));
    advance(0.5);
    EXPECT_FALSE(navigator.isDialogOpen(*overlay));
    EXPECT_EQ(navigator.topDialog(), std::nullopt);
    EXPECT_EQ(navigator.openSideMenu(*overlay), NavStatus::Opened);
    EXPECT_EQ(navigator.topDialog(), DialogKind::SideMenu);
}

TEST_F(NavigatorDialogStackTest, OnlyTheStackSaysWhatIsOpen) {
    Navigator& navigator = Navigator::current();
    // A node on the overlay that no one opened as a dialog takes nothing.
    overlay->addChild(engine::Node::create());
    EXPECT_FALSE(navigator.isDialogOpen(*overlay));
    overlay->removeAllChildren(true);

    // What opens itself is open from markOpen to markClosed, on its overlay only.
    auto other = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    navigator.markOpen(DialogKind::TagPicker, *overlay);
    EXPECT_TRUE(navigator.isDialogOpen(*overlay));
    EXPECT_FALSE(navigator.isDialogOpen(*other));
    EXPECT_EQ(navigator.topDialog(), DialogKind::TagPicker);
    EXPECT_EQ(navigator.openSideMenu(*overlay), NavStatus::Busy);
    // Closing it on one overlay leaves the same kind open on another.
    navigator.markOpen(DialogKind::TagPicker, *other);
    navigator.markClosed(DialogKind::TagPicker, *overlay);
    EXPECT_FALSE(navigator.isDialogOpen(*overlay));
    EXPECT_TRUE(navigator.isDialogOpen(*other));
    navigator.markClosed(DialogKind::TagPicker, *other);
    EXPECT_FALSE(navigator.isDialogOpen(*other));

    // A marked overlay that goes away takes its entry with it.
    navigator.markOpen(DialogKind::TagPicker, *other);
    EXPECT_TRUE(navigator.isDialogOpen(*other));
    other = nullptr;
    EXPECT_EQ(navigator.topDialog(), std::nullopt);
}

TEST_F(NavigatorDialogStackTest, MissingDialogsAndAMissingNavigatorAreReported) {
    testNavigator->dialogs = TestNavigator::Dialogs::None;
    EXPECT_EQ(Navigator::current().openDialog(DialogKind::Help, *overlay), NavStatus::NoScreen);
    EXPECT_EQ(Navigator::current().topDialog(), std::nullopt);

    Navigator::install(nullptr);
    // Debug builds stop at the first use; others get the error value.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(Navigator::current().openDialog(DialogKind::Help, *overlay),
                                 NavStatus::NotInstalled),
                       "no navigator installed");
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(Navigator::current().catalogueScene()),
                       "no navigator installed");
    EXPECT_EQ(overlay->childCount(), 0u);
}

TEST(NavigatorEvents, OnlyTheSideMenusEventsNameADialog) {
    EXPECT_EQ(dialogForEvent("EVENT_HELP_DIALOG"), DialogKind::Help);
    EXPECT_EQ(dialogForEvent("EVENT_DATA_SETTINGS_DIALOG"), DialogKind::DataSettings);
    for (const DialogKindRow& row : DIALOG_KINDS) {
        EXPECT_EQ(&dialogKindRow(row.kind), &row) << row.name;
        if (row.menuEvent) {
            EXPECT_EQ(dialogForEvent(row.menuEvent), row.kind) << row.name;
        }
    }
    // Every side-menu item that opens a dialog has an event to open it by.
    for (const SideMenu::DialogItem& item : SideMenu::DIALOG_ITEMS) {
        EXPECT_NE(dialogKindRow(item.opens).menuEvent, nullptr) << item.tag;
    }
    for (const char* other : {"", "EVENT_OTHER", "event_help_dialog", "EVENT_HELP_DIALOG "}) {
        EXPECT_EQ(dialogForEvent(other), std::nullopt) << other;
    }
}
