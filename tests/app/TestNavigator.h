// The navigator the app tests install: it records every request, hands out the
// catalogue and end scenes a test gives it (the real ones otherwise, as the app
// builds them), and builds dialogs as the test asks: none, a bare stand-in node
// or the real ones.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/core/Navigator.h"
#include "src/navigation/AppNavigator.h"

#include <string>
#include <vector>

class TestNavigator : public Navigator {
public:
    enum class Dialogs { None, StandIn, Real };
    struct DialogRequest {
        DialogKind kind;
        engine::Node* overlay;
    };

    engine::Ref<engine::Scene> catalogueScene() override {
        ++catalogueRequests;
        return catalogue ? catalogue : app.catalogueScene();
    }
    engine::Ref<engine::Scene> endScene(const std::string& storyId) override {
        endRequests.push_back(storyId);
        return end ? end : app.endScene(storyId);
    }
    engine::Ref<engine::Scene> chatScene(const std::string& storyId) override {
        chatRequests.push_back(storyId);
        return app.chatScene(storyId);
    }
    engine::Ref<engine::Scene> privacyScene(bool adConsentOnly) override {
        return app.privacyScene(adConsentOnly);
    }

    // What to hand out.
    engine::Ref<engine::Scene> catalogue;
    engine::Ref<engine::Scene> end;
    Dialogs dialogs = Dialogs::None;

    // What was asked.
    int catalogueRequests = 0;
    std::vector<std::string> endRequests;
    std::vector<std::string> chatRequests;
    std::vector<DialogRequest> dialogRequests;

protected:
    engine::Ref<engine::Node> buildDialog(DialogKind kind, engine::Node& overlay) override {
        dialogRequests.push_back({kind, &overlay});
        switch (dialogs) {
        case Dialogs::None:
            return nullptr;
        case Dialogs::StandIn: {
            // A dialog that has just opened: on the overlay, not yet dimming it.
            engine::Ref<engine::Node> node = engine::Node::create();
            overlay.addChild(node);
            return node;
        }
        case Dialogs::Real:
            return AppNavigator::showDialog(kind, overlay);
        }
        return nullptr;
    }

private:
    AppNavigator app;
};
