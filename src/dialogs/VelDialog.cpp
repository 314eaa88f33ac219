// Dialog base: open and close animations on the panel and the overlay, the
// swallowing touch listener at -14 and the "game_event" relay.
#include "src/dialogs/VelDialog.h"

#include "engine/actions/Actions.h"
#include "engine/events/CustomEventListener.h"
#include "engine/scene/Director.h"
#include "src/core/VelGame.h"

// Carries a dialog through its life on an overlay. init attaches it with the panel at scale 0,
// subclasses then place clickables in panel coordinates, show pops the panel open, and hide
// shrinks it and ends in finishHiding, which calls onDialogDidHide before removing the node. On
// stage, a press picks a clickable and a release on the same one reaches onClick. The shown flag
// guards both animations, so hide does nothing unless show came first.
VelDialog::VelDialog() {
    game = VelGame::getInstance();
    popScale = popScaleFor(game->getScreenType());
}

VelDialog::~VelDialog() {
    // Fixed-priority listeners are not dropped with the node; one left behind by
    // a dialog destroyed on stage would swallow every later touch.
    if (touchListener && touchListener->isRegistered()) {
        if (engine::Director* director = engine::Director::existing()) {
            director->eventDispatcher().removeListener(touchListener.get());
        }
    }
    clickables.clear();
}

float VelDialog::popScaleFor(int type) {
    switch (type) {
    case 1:
        return 0.775f;
    case 2:
        return 0.85f;
    case 3:
        return 0.925f;
    default:
        return 0.95f;
    }
}

bool VelDialog::init(engine::Node* parent) {
    if (!parent || !engine::Layer::init()) {
        return false;
    }
    // One dialog per overlay: the newer one takes the place of the older at once.
    if (parent->childCount() > 0) {
        // Only the last child is examined. A dialog replaced this way skips finishHiding, so its
        // onDialogDidHide is not called.
        engine::Ref<engine::Node> last = parent->children().back();
        if (dynamic_cast<VelDialog*>(last.get())) {
            parent->removeChild(last.get(), true);
        }
    }
    parentLayer = parent;
    engine::Size size = parent->contentSize();
    setContentSize(size);
    setPositionRefersToAnchor(true);
    setAnchorPoint({0.5f, 0.5f});

    background = engine::NineSlice::create(PANEL_IMAGE);
    if (!background) {
        background = engine::makeRef<engine::NineSlice>();
    }
    // A default size; subclasses set their own after this init returns and before they place
    // anything on the panel.
    background->setPreferredSize({760, 1200});
    background->setScale(0);
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background);

    setPosition(size.width / 2, size.height / 2);
    // Added as the last child, which is where VelLayer looks for a dialog on the back key and
    // where the check above finds an older one.
    parent->addChild(engine::retained(this));
    return true;
}

void VelDialog::addClickable(engine::Ref<engine::Node> node, int tag) {
    node->setTag(tag);
    background->addChild(node);
    clickables.push_back(std::move(node));
}

bool VelDialog::show() {
    if (shown) {
        return false;
    }
    shown = true;
    // Overshoots by 15 percent and settles: on screen type 2 the panel grows to 1.15 x 0.85 =
    // 0.9775, then rests at 0.85.
    background->runAction(
        engine::sequence(engine::scaleTo(0.16, 1.15f * popScale), engine::scaleTo(0.05, popScale)));
    if (engine::Ref<engine::Node> overlay = parentLayer.lock()) {
        overlay->runAction(engine::fadeTo(0.25, DIM_OPACITY));
    }
    game->playSound(OPEN_SOUND);
    return true;
}

bool VelDialog::hide() {
    if (!shown) {
        return false;
    }
    shown = false;
    // A newer dialog may replace this one before the shrinking ends, so the callback must not
    // assume that it still exists.
    engine::WeakRef<VelDialog> weak(this);
    background->runAction(engine::sequence(engine::scaleTo(0.2, 0.0f), engine::callFunc([weak] {
                                               if (engine::Ref<VelDialog> self = weak.lock()) {
                                                   self->finishHiding();
                                               }
                                           })));
    if (engine::Ref<engine::Node> overlay = parentLayer.lock()) {
        overlay->runAction(engine::fadeTo(0.2, 0));
    }
    game->playSound(CLOSE_SOUND);
    return true;
}

void VelDialog::finishHiding() {
    // The hook or the removal may release the last other reference while this method is running.
    engine::Ref<VelDialog> keep = engine::retained(this);
    onDialogDidHide();
    removeFromParent(true);
}

void VelDialog::onEnter() {
    engine::Layer::onEnter();
    engine::EventDispatcher& events = engine::Director::instance().eventDispatcher();
    touchListener = engine::TouchListener::create();
    touchListener->swallowTouches = true;
    // Every touch is claimed: nothing under an open dialog hears it.
    touchListener->onTouchBegan = [this](const engine::Touch& touch) {
        // Null when the press misses every clickable; the release is then ignored.
        pressedNode = clickableAt(touch.location);
        return true;
    };
    touchListener->onTouchEnded = [this](const engine::Touch& touch) {
        engine::Ref<engine::Node> pressed = pressedNode.lock();
        // The release has to land on the node that was pressed, so sliding off a button cancels
        // the click.
        if (pressed && panelHit(*pressed, touch.location)) {
            pressedNode = nullptr;
            // onClick may replace the whole scene, as the data-settings dialog does, and so drop
            // this dialog in mid-call.
            engine::Ref<VelDialog> keep = engine::retained(this);
            onClick(pressed.get());
        }
    };
    events.addListener(touchListener, TOUCH_PRIORITY);

    engine::WeakRef<VelDialog> weak(this);
    events.addListener(engine::CustomEventListener::create(
                           VelGame::GAME_EVENT,
                           [weak](const engine::CustomEvent& event) {
                               engine::Ref<VelDialog> self = weak.lock();
                               // Points at the sender's string, which is only borrowed during the
                               // synchronous dispatch; the handler receives its own copy.
                               const auto* name = static_cast<const std::string*>(event.userData);
                               if (self) {
                                   self->onNewCustomEvent(name ? *name : std::string());
                               }
                           }),
                       background.get());
}

void VelDialog::onExit() {
    engine::Layer::onExit();
    engine::EventDispatcher& events = engine::Director::instance().eventDispatcher();
    if (touchListener) {
        events.removeListener(touchListener.get());
        touchListener = nullptr;
    }
    // The event listener was registered on the panel, not on the dialog, so it has to be removed
    // through the same node.
    events.removeListenersForNode(background.get(), false);
}

bool VelDialog::panelHit(const engine::Node& node, engine::Vec2 worldLocation) const {
    // A panel at scale 0 (before opening, at the end of closing) has no inverse
    // transform, so nothing on it can be hit.
    if (!background || background->scaleX() == 0 || background->scaleY() == 0) {
        return false;
    }
    // Clickables are children of the panel, so their boxes are in panel space; converting the
    // touch also accounts for the panel's current scale.
    return node.boundingBox().containsPoint(background->convertToNodeSpace(worldLocation));
}

engine::Node* VelDialog::clickableAt(engine::Vec2 worldLocation) const {
    // Where clickables overlap, the one added first wins.
    for (const auto& node : clickables) {
        if (panelHit(*node, worldLocation)) {
            return node.get();
        }
    }
    return nullptr;
}

void VelDialog::onClick(engine::Node*) {}

void VelDialog::onNewCustomEvent(std::string) {}

void VelDialog::onDialogDidHide() {}

// The empty default leaves the dialog open; the help and data-settings dialogs override it with
// hide.
void VelDialog::dismiss() {}
