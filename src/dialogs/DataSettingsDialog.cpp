// Data-settings layout on its 722 x 840 panel; its two frames live in the side
// menu's sheet, registered here when the splash has not done it yet.
#include "src/dialogs/DataSettingsDialog.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SplashAssets.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"

namespace {
// When the frame cannot be loaded, an empty sprite of the given size takes its place. Clicks are
// tested against the node's bounding box, so the button still works without a picture.
engine::Ref<engine::Node> pictureOrArea(const char* name, engine::Size fallback) {
    if (auto sprite = engine::Sprite::create(name)) {
        return sprite;
    }
    auto area = engine::Sprite::create();
    area->setContentSize(fallback);
    return area;
}
} // namespace

engine::Ref<DataSettingsDialog> DataSettingsDialog::createDialog(engine::Node* parent) {
    return createDialogOf<DataSettingsDialog>(parent);
}

bool DataSettingsDialog::init(engine::Node* parent) {
    if (!VelDialog::init(parent)) {
        return false;
    }
    SplashAssets::ensureSheet("side_menu.plist");
    background->setPreferredSize({722, 840});

    auto close = pictureOrArea(CLOSE_IMAGE, {76, 76});
    close->setPosition(657, 775);
    addClickable(close, TAG_CLOSE);
    auto myData = pictureOrArea("my_data.png", {520, 108});
    myData->setPosition(361, 436.8f);
    addClickable(myData, TAG_MY_DATA);
    auto changeConsent = pictureOrArea("change_consent.png", {520, 108});
    changeConsent->setPosition(361, 235.2f);
    addClickable(changeConsent, TAG_CHANGE_CONSENT);

    auto title = engine::Label::create(TITLE, TITLE_FONT, 76);
    title->setTextColor(engine::Color4B(0, 0, 0, 255));
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(361, 672);
    background->addChild(title);
    setSemantics(dialogSemantics(TITLE));
    close->setSemantics(buttonSemantics("Close"));
    myData->setSemantics(buttonSemantics("My data"));
    changeConsent->setSemantics(buttonSemantics("Change consent"));
    return true;
}

void DataSettingsDialog::onClick(engine::Node* node) {
    switch (node->tag()) {
    case TAG_MY_DATA:
        game->playSound(CLICK_SOUND);
        PCRequestData();
        break;
    case TAG_CHANGE_CONSENT:
        game->playSound(CLICK_SOUND);
        // The dialog goes with the scene it is shown on.
        if (auto scene = Navigator::current().privacyScene(true)) {
            engine::Director::instance().replaceScene(scene);
        }
        break;
    default:
        hide();
        break;
    }
}

void DataSettingsDialog::onDialogDidHide() {}

void DataSettingsDialog::dismiss() {
    // Returns false without effect while a close is already running, so repeated calls start one
    // animation.
    hide();
}
