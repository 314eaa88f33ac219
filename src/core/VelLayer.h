// Base of every scene's main layer (all but the splash): layout constants, the
// dimming overlay for dialogs, taps on registered clickables as onClick, the
// "game_event" broadcast as onNewCustomEvent, and the back key.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/events/CustomEventListener.h"
#include "engine/events/KeyboardListener.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace engine {
class Settings;
}
class VelGame;

class VelLayer : public engine::Layer {
public:
    static constexpr int OVERLAY_Z = 500;
    static constexpr int TOUCH_PRIORITY = -3;

    VelLayer();
    ~VelLayer() override;
    std::string className() const override { return "VelLayer"; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void onClick(engine::Node* node);
    virtual void onNewCustomEvent(std::string name);
    virtual void onBackButtonPressed();

    // 1.0; 0.875 on screen type 1, 0.95 on type 2, 0.975 on type 3.
    static float uiScaleFor(int screenType);

    // The second step of every scene factory (createScene): runs the layer's
    // creation step and puts the layer in a new scene; null when the step fails.
    static engine::Ref<engine::Scene> sceneWith(engine::Ref<VelLayer> layer);

protected:
    bool touchBegan(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    void backKeyReleased();

    engine::Ref<engine::TouchListener> touchListener;
    // Earlier entries win where clickables overlap.
    std::vector<engine::Ref<engine::Node>> clickables;
    engine::Ref<engine::LayerColor> overlay;
    VelLayer* eventRoot = nullptr;
    engine::Settings* store = nullptr;
    // Weak: a clickable dropped mid-touch must not be clicked after it died.
    engine::WeakRef<engine::Node> pressedNode;
    VelGame* game = nullptr;
    float uiScale = 1.0f;
    float visibleHeight = 0;
    int screenType = 0;
};
