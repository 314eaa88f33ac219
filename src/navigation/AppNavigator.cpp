// Each dialog kind to its factory; every factory attaches the dialog to the
// overlay it is given, and the dialog shows at once.
#include "src/navigation/AppNavigator.h"

#include "src/catalogue/StoryCatalogScene.h"
#include "src/dialogs/DataSettingsDialog.h"
#include "src/dialogs/HelpDialog.h"
#include "src/dialogs/SideMenu.h"
#include "src/reader/ChatScene.h"
#include "src/screens/EndScene.h"
#include "src/screens/PrivacyScene.h"

namespace {

template <class T> engine::Ref<engine::Node> shown(engine::Ref<T> dialog) {
    if (!dialog) {
        return nullptr;
    }
    dialog->show();
    return dialog;
}

} // namespace

engine::Ref<engine::Scene> AppNavigator::catalogueScene() {
    return StoryCatalogScene::createScene();
}

engine::Ref<engine::Scene> AppNavigator::endScene(const std::string& storyId) {
    return EndScene::createScene(storyId);
}

engine::Ref<engine::Scene> AppNavigator::chatScene(const std::string& storyId) {
    return ChatScene::createScene(storyId);
}

engine::Ref<engine::Scene> AppNavigator::privacyScene(bool adConsentOnly) {
    return PrivacyScene::createScene(adConsentOnly);
}

engine::Ref<engine::Node> AppNavigator::showDialog(DialogKind kind, engine::Node& overlay) {
    switch (kind) {
    case DialogKind::SideMenu:
        return shown(SideMenu::createSideMenu(&overlay));
    case DialogKind::Help:
        return shown(HelpDialog::createDialog(&overlay));
    case DialogKind::DataSettings:
        return shown(DataSettingsDialog::createDialog(&overlay));
    case DialogKind::TagPicker:
        // The catalogue opens its picker itself (Navigator::markOpen); it has
        // no factory of its own to build it from elsewhere.
        return nullptr;
    }
    return nullptr;
}
