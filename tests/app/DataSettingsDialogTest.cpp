// Data-settings dialog: layout, repeated data requests with the dialog open,
// closing, and the change of consent that leaves for the ad-consent page alone.
#include "DialogTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "src/dialogs/DataSettingsDialog.h"
#include "src/screens/PrivacyScene.h"

class DataSettingsDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog = shownDialog<DataSettingsDialog>();
        ASSERT_TRUE(dialog);
    }
    void tapTag(int tag) { tapClickable(*dialog, tag); }

    engine::Ref<DataSettingsDialog> dialog;
};

TEST_F(DataSettingsDialogTest, LaysOutTheTitleAndTwoButtons) {
    EXPECT_EQ(dialog->getBackground()->contentSize(), (engine::Size{722, 840}));
    const auto& clickables = dialog->getClickables();
    ASSERT_EQ(clickables.size(), 3u);
    // Positions are inside the 722 x 840 panel: the close button's centre is 65 from the right
    // edge and 65 from the top.
    EXPECT_EQ(clickables[0]->position(), (engine::Vec2{657, 775}));
    // 361 is half the width; 436.8 and 235.2 are 0.52 and 0.28 of the height.
    EXPECT_EQ(clickables[1]->position(), (engine::Vec2{361, 436.8f}));
    EXPECT_EQ(clickables[2]->position(), (engine::Vec2{361, 235.2f}));
    EXPECT_EQ(static_cast<engine::Sprite*>(clickables[1].get())->imageName(), "my_data.png");
    EXPECT_EQ(static_cast<engine::Sprite*>(clickables[2].get())->imageName(), "change_consent.png");
    bool title = false;
    for (const auto& child : dialog->getBackground()->children()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
            // Assigned for each label, so the last label among the children decides the result. A
            // label added after the title would fail the test.
            title = label->string() == "Data Settings" && label->fontSize() == 76 &&
                    label->position() == engine::Vec2{361, 672};
        }
    }
    EXPECT_TRUE(title);
}

TEST_F(DataSettingsDialogTest, EachDataRequestAsksTheHostOnceAndTheDialogStays) {
    tapTag(DataSettingsDialog::TAG_MY_DATA);
    advance(0.3);
    tapTag(DataSettingsDialog::TAG_MY_DATA);
    advance(0.3);
    EXPECT_EQ(hostCalls("requestUserData"), 2u);
    EXPECT_EQ(sounds("VL_GenericClick.mp3"), 2u);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->parent(), host->dimmer());
}

TEST_F(DataSettingsDialogTest, CloseAndBackKeyHide) {
    tapTag(DataSettingsDialog::TAG_CLOSE);
    advance(0.25);
    EXPECT_EQ(dialog->parent(), nullptr);
    // The first dialog has left the overlay, so the back key needs a new one to be tested on.
    dialog = DataSettingsDialog::createDialog(host->dimmer());
    dialog->show();
    advance(0.3);
    back();
    advance(0.25);
    EXPECT_EQ(dialog->parent(), nullptr);
    // The dialog used up the key; the layer underneath never saw it.
    EXPECT_EQ(host->backs, 0);
    EXPECT_EQ(hostCalls("requestUserData"), 0u);
}

TEST_F(DataSettingsDialogTest, ChangingConsentOpensTheAdConsentPageAloneThenTheStartScene) {
    tapTag(DataSettingsDialog::TAG_CHANGE_CONSENT);
    EXPECT_EQ(sounds("VL_GenericClick.mp3"), 1u);
    // The change is reported during the tap itself, and there is just one: a replacement, with
    // nothing pushed. The running layer is read only after a frame.
    EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:PrivacyScene"});
    frame();
    auto* privacy = dynamic_cast<PrivacyScene*>(runningLayer());
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->isAdConsentOnly());
    EXPECT_EQ(privacy->getPage(), "adConsent");

    // Stored before accepting, because the start scene depends on it: with a completed story it is
    // the catalogue.
    engine::Settings::instance().setBool("first_story_completed", true);
    engine::Node* accept = privacy->childByName("accept");
    ASSERT_NE(accept, nullptr);
    tap(centreOf(accept));
    EXPECT_EQ(sceneChanges.back(), "replace:StoryCatalogScene");
    EXPECT_EQ(hostCalls("notifyConsent"), 1u);
}
