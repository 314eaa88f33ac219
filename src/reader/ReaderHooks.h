// The factories of the screens outside the reader (catalogue, end screen, side
// menu, help and data-settings dialogs), filled by those screens' wiring. Scenes
// never read them: they go through the Navigator, and HookNavigator is the one
// built on these factories, reporting NoScreen for any left empty.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/core/Navigator.h"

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

    static ReaderHooks& instance();
};

class HookNavigator : public Navigator {
public:
    engine::Ref<engine::Scene> catalogueScene() override;
    engine::Ref<engine::Scene> endScene(const std::string& storyId) override;

protected:
    engine::Ref<engine::Node> buildDialog(DialogKind kind, engine::Node& overlay) override;
};
