// Dialog base: showing and hiding once, replacement on one overlay, swallowed
// touches, clicks while closing, the back key, and the open scale per screen type.
#include "DialogTestSupport.h"

#include "engine/scene/Sprite.h"
#include "src/dialogs/VelDialog.h"

#include <filesystem>

namespace {

// Exercises VelDialog through a small probe that has one button and counts what reaches it. Every
// click on the probe also tries to hide it, so clicks and hideResults together tell whether a
// click arrived and whether it could still close anything. The tests step the virtual clock
// through the opening and closing animations and look at the dialog, the overlay and the host
// layer beneath. Two dialogs on one overlay, custom events and the scale for each screen type are
// covered as well.
class ProbeDialog : public VelDialog {
public:
    static engine::Ref<ProbeDialog> createDialog(engine::Node* parent) {
        return createDialogOf<ProbeDialog>(parent);
    }
    bool init(engine::Node* parent) override {
        // The base goes first, since the lines below need its background panel and its list of
        // clickables.
        if (!VelDialog::init(parent)) {
            return false;
        }
        background->setPreferredSize({600, 400});
        button = engine::Sprite::create();
        button->setContentSize({100, 100});
        // The middle of the 600 x 400 panel. Scaling the panel about its centre does not move the
        // button, so one screen point hits it at any stage of an animation.
        button->setPosition(300, 200);
        addClickable(button, 1);
        return true;
    }
    void onClick(engine::Node* node) override {
        clicks.push_back(node->tag());
        hideResults.push_back(hide());
    }
    void onDialogDidHide() override { ++didHide; }
    // Counts without calling the base, so the back key leaves the probe open.
    void dismiss() override { ++dismissed; }

    engine::Ref<engine::Sprite> button;
    std::vector<int> clicks;
    std::vector<bool> hideResults;
    int didHide = 0;
    int dismissed = 0;
};

} // namespace

class DialogBaseTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        runHost();
    }
    // Uses EXPECT because ASSERT works only in functions that return void. The 0.3 s cover the
    // overshoot and the settling.
    engine::Ref<ProbeDialog> open() {
        auto dialog = ProbeDialog::createDialog(host->dimmer());
        EXPECT_TRUE(dialog);
        EXPECT_TRUE(dialog->show());
        advance(0.3);
        return dialog;
    }
    // The panel's centre is the screen's centre.
    engine::Vec2 buttonPoint() const { return {400, H / 2}; }
};

TEST_F(DialogBaseTest, OpensOverTheOverlayOnceAndHidesOnlyWhenShown) {
    auto dialog = ProbeDialog::createDialog(host->dimmer());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parent(), host->dimmer());
    EXPECT_EQ(dialog->getBackground()->scale(), 0);
    EXPECT_EQ(dialog->getBackground()->imageName(), "dialog.png");
    // Before show() there is nothing to close, so hide() refuses and plays no sound.
    EXPECT_FALSE(dialog->hide());
    EXPECT_EQ(effects("VL_ClosePopup").size(), 0u);

    EXPECT_TRUE(dialog->show());
    EXPECT_FALSE(dialog->show());
    EXPECT_EQ(sounds("VL_OpenPopup.mp3"), 1u);
    advance(0.3);
    // 0.95 is the open scale of screen type 4, the fixture's default.
    EXPECT_FLOAT_EQ(dialog->getBackground()->scale(), 0.95f);
    EXPECT_EQ(host->dimmer()->opacity(), 175);

    EXPECT_TRUE(dialog->hide());
    EXPECT_FALSE(dialog->hide());
    EXPECT_EQ(sounds("VL_ClosePopup.mp3"), 1u);
    advance(0.25);
    EXPECT_EQ(dialog->didHide, 1);
    // Off the overlay, but alive: the test's own reference is what lets didHide and parent() still
    // be read.
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_EQ(host->dimmer()->opacity(), 0);
    EXPECT_EQ(host->dimmer()->childCount(), 0u);
}

TEST_F(DialogBaseTest, APopUpSoundThatShipsWithTheApp) {
    EXPECT_TRUE(
        std::filesystem::exists(std::string(VELMORA_CONTENT_DIR) + "/" + VelDialog::OPEN_SOUND));
}

TEST_F(DialogBaseTest, ANewDialogReplacesTheOpenOneWithoutItsHideHook) {
    auto first = open();
    auto second = ProbeDialog::createDialog(host->dimmer());
    ASSERT_TRUE(second);
    // Creating the second dialog is enough to take the first one out; it has not been shown yet.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->didHide, 0);
    ASSERT_EQ(host->dimmer()->childCount(), 1u);
    EXPECT_EQ(host->dimmer()->children().back().get(), second.get());
    // The replaced dialog no longer swallows touches.
    second->show();
    advance(0.3);
    tap(buttonPoint());
    EXPECT_TRUE(first->clicks.empty());
    EXPECT_EQ(second->clicks, std::vector<int>{1});
}

TEST_F(DialogBaseTest, TouchesBesideThePanelAreSwallowed) {
    // Would record any touch that got past the dialog. Without it an empty click list would prove
    // nothing.
    host->addFullScreenClickable();
    auto dialog = open();
    // Both points miss the panel: at scale 0.95 it is 570 x 380 around (400, 640), so it spans y
    // 450 to 830.
    tap({30, 30});
    tap({400, H - 30});
    EXPECT_TRUE(host->clicks.empty());
    EXPECT_TRUE(dialog->clicks.empty());
    EXPECT_TRUE(dialog->isShown());
}

TEST_F(DialogBaseTest, AClickNeedsTheTouchToEndOnTheSameClickable) {
    auto dialog = open();
    // Down on the button, up at y 100, well below the panel.
    tap(buttonPoint(), {400, 100});
    EXPECT_TRUE(dialog->clicks.empty());
    // The press is kept until the next touch begins.
    EXPECT_EQ(dialog->getPressedNode(), dialog->button.get());
    tap(buttonPoint());
    EXPECT_EQ(dialog->clicks, std::vector<int>{1});
    EXPECT_EQ(dialog->getPressedNode(), nullptr);
}

TEST_F(DialogBaseTest, AClickDuringTheClosingAnimationStillArrives) {
    auto dialog = open();
    tap(buttonPoint());
    ASSERT_EQ(dialog->hideResults, std::vector<bool>{true});
    // Still inside the closing animation; with the 0.2 s further down it makes the 0.25 s that
    // closing is given in the other tests.
    advance(0.05);
    tap(buttonPoint());
    EXPECT_EQ(dialog->clicks, (std::vector<int>{1, 1}));
    // The second click arrives, but its hide() is refused, which is why the hook and the closing
    // sound come once.
    EXPECT_EQ(dialog->hideResults, (std::vector<bool>{true, false}));
    advance(0.2);
    EXPECT_EQ(dialog->didHide, 1);
    EXPECT_EQ(sounds("VL_ClosePopup.mp3"), 1u);
}

TEST_F(DialogBaseTest, TheBackKeyDismissesTheTopmostDialogOnly) {
    auto dialog = open();
    back();
    EXPECT_EQ(dialog->dismissed, 1);
    EXPECT_EQ(host->backs, 0);
}

TEST_F(DialogBaseTest, CustomEventsReachTheDialogWhileItIsOnStage) {
    struct Listening : ProbeDialog {
        void onNewCustomEvent(std::string name) override { heard.push_back(name); }
        std::vector<std::string> heard;
    };
    // Built and initialised by hand, because the inherited createDialog would make a plain
    // ProbeDialog.
    auto dialog = engine::makeRef<Listening>();
    ASSERT_TRUE(dialog->init(host->dimmer()));
    VelGame::getInstance()->sendCustomEvent("EVENT_X");
    // Taking the dialog off the overlay ends its listening. The local reference keeps it alive so
    // that heard can be read.
    dialog->removeFromParent(true);
    VelGame::getInstance()->sendCustomEvent("EVENT_Y");
    EXPECT_EQ(dialog->heard, std::vector<std::string>{"EVENT_X"});
}

struct PopCase {
    int screenType;
    float open;
};

class DialogPopScaleTest : public DialogTest, public ::testing::WithParamInterface<PopCase> {
protected:
    // DialogTest::SetUp calls this, so the game is initialised with the row's screen type before
    // the test body runs.
    int screenType() const override { return GetParam().screenType; }
};

TEST_P(DialogPopScaleTest, OvershootsThenSettlesOnTheScreenTypesScale) {
    runHost();
    auto dialog = ProbeDialog::createDialog(host->dimmer());
    ASSERT_TRUE(dialog);
    EXPECT_FLOAT_EQ(dialog->getPopScale(), GetParam().open);
    dialog->show();
    // One step that ends exactly at the overshoot.
    engine::Director::instance().stepFrame(0.16);
    // The peak is 1.15 times the open scale, so 0.775 gives about 0.891. Frames of 1/60 s would
    // miss it, stepping from 0.150 to 0.167 s past 0.16.
    EXPECT_NEAR(dialog->getBackground()->scale(), 1.15f * GetParam().open, 1e-4);
    advance(0.1);
    EXPECT_FLOAT_EQ(dialog->getBackground()->scale(), GetParam().open);
}

INSTANTIATE_TEST_SUITE_P(ScreenTypes, DialogPopScaleTest,
                         ::testing::Values(PopCase{1, 0.775f}, PopCase{2, 0.85f},
                                           PopCase{3, 0.925f}, PopCase{4, 0.95f},
                                           PopCase{5, 0.95f}),
                         [](const auto& info) {
                             // Gives readable case names such as Type3; googletest needs them
                             // unique, so no screen type may be listed twice.
                             return "Type" + std::to_string(info.param.screenType);
                         });
