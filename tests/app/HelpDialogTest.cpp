// Help dialog: its layout, every button closes it, only the upper one asks for
// the support mail, and only once the dialog has gone; the back key never does.
#include "DialogTestSupport.h"

#include "engine/scene/Sprite.h"
#include "src/dialogs/HelpDialog.h"

class HelpDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog = shownDialog<HelpDialog>();
        ASSERT_TRUE(dialog);
    }
    void tapTag(int tag) { tapClickable(*dialog, tag); }
    std::size_t mails() const { return hostCalls("sendFeedback"); }

    engine::Ref<HelpDialog> dialog;
};

TEST_F(HelpDialogTest, LaysOutTheHelpPictureAndThreeTapAreas) {
    engine::NineSlice* panel = dialog->getBackground();
    EXPECT_EQ(panel->contentSize(), (engine::Size{722, 1056}));
    const auto& clickables = dialog->getClickables();
    ASSERT_EQ(clickables.size(), 3u);
    // The panel is 722 by 1056: the closing button sits 65 in from the right and top edges, the
    // others are centred at 361. The heights are fractions of 1056, for example 0.205 * 1056 =
    // 216.48.
    EXPECT_EQ(clickables[0]->position(), (engine::Vec2{657, 991}));
    EXPECT_EQ(clickables[1]->position(), (engine::Vec2{361, 216.48f}));
    EXPECT_EQ(clickables[1]->contentSize(), (engine::Size{500, 100}));
    EXPECT_EQ(clickables[2]->position(), (engine::Vec2{361, 100.32f}));
    EXPECT_EQ(clickables[2]->contentSize(), (engine::Size{400, 84}));
    bool picture = false;
    for (const auto& child : panel->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && sprite->imageName() == HelpDialog::HELP_IMAGE) {
            picture = child->position() == engine::Vec2{361, 506.88f};
        }
    }
    EXPECT_TRUE(picture);
}

TEST_F(HelpDialogTest, TheUpperButtonSendsTheSupportMailAfterClosing) {
    tapTag(HelpDialog::TAG_SUPPORT);
    // The tap only notes the request; the mail waits until the closing has run.
    EXPECT_TRUE(dialog->isFeedbackRequested());
    EXPECT_EQ(mails(), 0u);
    advance(0.25);
    EXPECT_EQ(mails(), 1u);
    auto calls = effects("\"kind\":\"host\"");
    // Exactly two host calls, the mail first and its tracking event second.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("\"sendFeedback\",\"args\":[\"YES\"]"), std::string::npos);
    EXPECT_NE(calls[1].find("\"trackEventDDNA\",\"args\":[\"supportEmailSent\",\"\"]"),
              std::string::npos);
    EXPECT_EQ(dialog->parent(), nullptr);
}

TEST_F(HelpDialogTest, TheOtherButtonsAndTheBackKeyCloseWithoutMail) {
    // The -1 stands for the back key.
    for (int way : {HelpDialog::TAG_CLOSE, HelpDialog::TAG_GOT_IT, -1}) {
        // The first round uses the dialog from SetUp; later rounds build a new one, since each
        // clears the reference at its end. Until then the reference keeps the closed dialog alive,
        // so its parent can still be read.
        if (!dialog) {
            dialog = HelpDialog::createDialog(host->dimmer());
            dialog->show();
            advance(0.3);
        }
        if (way < 0) {
            back();
        } else {
            tapTag(way);
        }
        advance(0.25);
        EXPECT_EQ(dialog->parent(), nullptr) << way;
        EXPECT_EQ(mails(), 0u) << way;
        dialog = nullptr;
    }
    // The dialog takes the back key itself and the host sees none.
    EXPECT_EQ(host->backs, 0);
    EXPECT_EQ(sounds("VL_ClosePopup.mp3"), 3u);
}
