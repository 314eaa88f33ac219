// Layer base: listeners are made on entering the stage and dropped on leaving,
// so a covered or replaced scene hears no taps, events or back keys.
#include "src/core/VelLayer.h"

#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/DismissibleDialog.h"
#include "src/core/VelGame.h"

VelLayer::VelLayer() {
    visibleHeight = engine::Director::instance().visibleSize().height;
    game = VelGame::getInstance();
    store = &game->getStore();
    screenType = game->getScreenType();
    uiScale = uiScaleFor(screenType);
}

VelLayer::~VelLayer() {
    // The touch listener has a fixed priority, so node teardown does not drop it;
    // a layer destroyed without leaving the stage must not leave it behind.
    if (touchListener && touchListener->isRegistered()) {
        if (engine::Director* director = engine::Director::existing()) {
            director->eventDispatcher().removeListener(touchListener.get());
        }
    }
    clickables.clear();
    eventRoot = nullptr;
}

float VelLayer::uiScaleFor(int type) {
    switch (type) {
    case 1:
        return 0.875f;
    case 2:
        return 0.95f;
    case 3:
        return 0.975f;
    default:
        return 1.0f;
    }
}

engine::Ref<engine::Scene> VelLayer::sceneWith(engine::Ref<VelLayer> layer) {
    if (!layer || !layer->init()) {
        return nullptr;
    }
    engine::Ref<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

bool VelLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setContentSize({800, visibleHeight});
    eventRoot = this;
    overlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    overlay->setOpacity(0);
    overlay->setPositionRefersToAnchor(true);
    overlay->setAnchorPoint({0.5f, 0.0f});
    overlay->setContentSize({800, visibleHeight});
    overlay->setPosition(400, 0);
    addChild(overlay, OVERLAY_Z);
    return true;
}

void VelLayer::onEnter() {
    engine::Layer::onEnter();
    engine::EventDispatcher& events = engine::Director::instance().eventDispatcher();

    // The listeners are removed in onExit, which always runs before the layer
    // dies, so they may call back into it directly.
    touchListener = engine::TouchListener::create();
    touchListener->swallowTouches = true;
    touchListener->onTouchBegan = [this](const engine::Touch& touch) { return touchBegan(touch); };
    touchListener->onTouchEnded = [this](const engine::Touch& touch) { touchEnded(touch); };
    events.addListener(touchListener, TOUCH_PRIORITY);

    VelLayer* root = eventRoot ? eventRoot : this;
    events.addListener(engine::CustomEventListener::create(
                           VelGame::GAME_EVENT,
                           [root](const engine::CustomEvent& event) {
                               const auto* name = static_cast<const std::string*>(event.userData);
                               root->onNewCustomEvent(name ? *name : std::string());
                           }),
                       root);

    auto keys = engine::KeyboardListener::create();
    keys->onKeyReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) {
            backKeyReleased();
        }
    };
    events.addListener(keys, root);
}

void VelLayer::onExit() {
    engine::Layer::onExit();
    engine::EventDispatcher& events = engine::Director::instance().eventDispatcher();
    if (touchListener) {
        events.removeListener(touchListener.get());
        touchListener = nullptr;
    }
    events.removeListenersForNode(eventRoot ? eventRoot : this, false);
}

bool VelLayer::touchBegan(const engine::Touch& touch) {
    // Bounding boxes are in the parent's space and the touch in world space, so
    // clickables are children of the layer or of an unscaled node at the origin.
    pressedNode = nullptr;
    for (const auto& node : clickables) {
        if (node->boundingBox().containsPoint(touch.location)) {
            pressedNode = node;
            return true;
        }
    }
    return false;
}

void VelLayer::touchEnded(const engine::Touch& touch) {
    // Held while onClick runs: the handler may drop the node from clickables.
    engine::Ref<engine::Node> pressed = pressedNode.lock();
    if (pressed && pressed->boundingBox().containsPoint(touch.location)) {
        (eventRoot ? eventRoot : this)->onClick(pressed.get());
    } else {
        pressedNode = nullptr;
    }
}

void VelLayer::backKeyReleased() {
    std::vector<engine::Ref<engine::Node>> snapshot =
        overlay ? overlay->children() : std::vector<engine::Ref<engine::Node>>();
    if (!snapshot.empty()) {
        if (auto* dialog = dynamic_cast<DismissibleDialog*>(snapshot.back().get())) {
            dialog->dismiss();
            return;
        }
    }
    (eventRoot ? eventRoot : this)->onBackButtonPressed();
}

void VelLayer::onClick(engine::Node*) {}

void VelLayer::onNewCustomEvent(std::string) {}

void VelLayer::onBackButtonPressed() {}
