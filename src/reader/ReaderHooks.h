// Where the reader hands over to screens that live outside it (catalogue, end
// screen, side menu, help and data-settings dialogs). Those scenes register
// their factories here; until one is registered the reader stays where it is.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

struct ReaderHooks {
    using SceneFactory = std::function<engine::Ref<engine::Scene>()>;
    using StorySceneFactory = std::function<engine::Ref<engine::Scene>(const std::string& storyId)>;
    // Builds a dialog or the side menu on the given overlay and shows it.
    using OverlayOpener = std::function<void(engine::Node* overlay)>;

    SceneFactory catalogue;
    StorySceneFactory endScene;
    OverlayOpener sideMenu;
    OverlayOpener helpDialog;
    OverlayOpener dataSettingsDialog;

    // The side menu on `overlay`, only while nothing modal (a dialog, the menu
    // itself, a picker) is open on it.
    void openSideMenu(engine::Node& overlay) const;
    // The dialog the side menu's custom event names ("EVENT_HELP_DIALOG",
    // "EVENT_DATA_SETTINGS_DIALOG"); other events are not the menu's.
    void openMenuDialog(const std::string& event, engine::Node& overlay) const;

    static ReaderHooks& instance();
};
