// The factory table and the navigator built on it.
#include "src/reader/ReaderHooks.h"

ReaderHooks& ReaderHooks::instance() {
    static ReaderHooks hooks;
    return hooks;
}

engine::Ref<engine::Scene> HookNavigator::catalogueScene() {
    const ReaderHooks& hooks = ReaderHooks::instance();
    return hooks.catalogue ? hooks.catalogue() : nullptr;
}

engine::Ref<engine::Scene> HookNavigator::endScene(const std::string& storyId) {
    const ReaderHooks& hooks = ReaderHooks::instance();
    return hooks.endScene ? hooks.endScene(storyId) : nullptr;
}

engine::Ref<engine::Node> HookNavigator::buildDialog(DialogKind kind, engine::Node& overlay) {
    const ReaderHooks& hooks = ReaderHooks::instance();
    const ReaderHooks::OverlayOpener* opener = nullptr;
    switch (kind) {
    case DialogKind::SideMenu:
        opener = &hooks.sideMenu;
        break;
    case DialogKind::Help:
        opener = &hooks.helpDialog;
        break;
    case DialogKind::DataSettings:
        opener = &hooks.dataSettingsDialog;
        break;
    }
    if (!opener || !*opener) {
        return nullptr;
    }
    // Every dialog attaches itself as the overlay's newest child (taking the
    // place of an older one), so that child is what the stack follows.
    (*opener)(&overlay);
    return overlay.childCount() > 0 ? overlay.children().back() : nullptr;
}
