// Help dialog layout on its 722 x 1056 panel; the support mail waits for the close.
#include "src/dialogs/HelpDialog.h"

#include "engine/scene/Sprite.h"
#include "src/core/PlatformBridge.h"
#include "src/widgets/ControlSemantics.h"

namespace {
// An invisible tap area over a button drawn by the help picture.
engine::Ref<engine::Node> tapArea(float x, float y, float width, float height) {
    auto area = engine::Sprite::create();
    area->setContentSize({width, height});
    area->setPosition(x, y);
    return area;
}
} // namespace

engine::Ref<HelpDialog> HelpDialog::createDialog(engine::Node* parent) {
    return createDialogOf<HelpDialog>(parent);
}

bool HelpDialog::init(engine::Node* parent) {
    if (!VelDialog::init(parent)) {
        return false;
    }
    background->setPreferredSize({722, 1056});
    if (auto picture = engine::Sprite::create(HELP_IMAGE)) {
        picture->setPosition(361, 506.88f);
        // The help text is drawn into the picture, so a screen reader is told it here.
        picture->setSemantics(imageSemantics(
            "Tap anywhere on the chat to read the next message. Hold a message to react "
            "to it. Press play to let the story read itself."));
        background->addChild(picture);
    }
    engine::Ref<engine::Node> close = engine::Sprite::create(CLOSE_IMAGE);
    if (!close) {
        close = tapArea(0, 0, 76, 76);
    }
    close->setPosition(657, 991);
    addClickable(close, TAG_CLOSE);
    addClickable(tapArea(361, 216.48f, 500, 100), TAG_SUPPORT);
    addClickable(tapArea(361, 100.32f, 400, 84), TAG_GOT_IT);
    setSemantics(dialogSemantics("Help"));
    for (const auto& node : clickables) {
        const char* names[] = {"Close", "Contact support", "Got it"};
        if (node->tag() >= TAG_CLOSE && node->tag() <= TAG_GOT_IT) {
            node->setSemantics(buttonSemantics(names[node->tag()]));
        }
    }
    return true;
}

void HelpDialog::onClick(engine::Node* node) {
    if (node->tag() == TAG_SUPPORT) {
        // Only noted here; onDialogDidHide reads the flag once the closing animation has ended,
        // whichever button closed the dialog.
        feedbackRequested = true;
    }
    hide();
}

void HelpDialog::onDialogDidHide() {
    if (feedbackRequested) {
        PCSendFeedback();
        PCTrackEventDDNA("supportEmailSent", "");
    }
}

void HelpDialog::dismiss() {
    hide();
}
