// The navigator the app installs at start: every screen and every dialog, each
// built by its own class's factory. This is the one place that sees them all, so
// the screens never include one another. A DialogKind without its case here does
// not compile, so no kind can be left without a builder.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/core/Navigator.h"

#include <string>

class AppNavigator : public Navigator {
public:
    engine::Ref<engine::Scene> catalogueScene() override;
    // Null for an id the end screen refuses.
    engine::Ref<engine::Scene> endScene(const std::string& storyId) override;
    engine::Ref<engine::Scene> chatScene(const std::string& storyId) override;
    engine::Ref<engine::Scene> privacyScene(bool adConsentOnly) override;

    // Builds `kind` on `overlay` and shows it; null when it cannot be built.
    // Public so that other navigators (the tests') can open the real dialogs.
    static engine::Ref<engine::Node> showDialog(DialogKind kind, engine::Node& overlay);

protected:
    engine::Ref<engine::Node> buildDialog(DialogKind kind, engine::Node& overlay) override {
        return showDialog(kind, overlay);
    }
};
