// Side menu layout, slide animations, the outside-tap test and the item actions.
#include "src/dialogs/SideMenu.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/PlatformBridge.h"
#include "src/core/ScreenClass.h"
#include "src/core/SettingKeys.h"
#include "src/core/SplashAssets.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"
#include "src/widgets/VelLabel.h"

namespace {
// A frame that failed to load still gets a node, so tags and rows keep their places.
engine::Ref<engine::Sprite> frameOrEmpty(const char* name) {
    engine::Ref<engine::Sprite> sprite = engine::Sprite::create(name);
    return sprite ? sprite : engine::Sprite::create();
}
} // namespace

engine::Ref<SideMenu> SideMenu::createSideMenu(engine::Node* parent) {
    auto menu = engine::makeRef<SideMenu>();
    if (!menu->init(parent)) {
        return nullptr;
    }
    return menu;
}

SideMenu::SideMenu() {
    game = VelGame::getInstance();
    screenType = game->getScreenType();
}

// The touch listener has a fixed priority and its callback holds a raw pointer to the menu, so a
// menu destroyed without onExit has to unregister it here. Without a director there is no
// dispatcher left to ask.
SideMenu::~SideMenu() {
    if (touchListener && touchListener->isRegistered()) {
        if (engine::Director* director = engine::Director::existing()) {
            director->eventDispatcher().removeListener(touchListener.get());
        }
    }
    clickables.clear();
}

bool SideMenu::init(engine::Node* parent) {
    if (!parent || !engine::Layer::init()) {
        return false;
    }
    SplashAssets::ensureSheet("side_menu.plist");
    const float H = parent->contentSize().height;
    menuRoot = this;
    parentLayer = parent;
    parentHeight = H;
    setContentSize(parent->contentSize());
    setPositionRefersToAnchor(true);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(400, H / 2);
    parent->addChild(engine::retained(this));

    panel = engine::NineSlice::create("side_menu.png");
    if (!panel) {
        panel = engine::makeRef<engine::NineSlice>();
    }
    panel->setPreferredSize({panelWidth, H + 100});
    panel->setAnchorPoint({1, 1});
    // Starts with its left edge on the screen's right edge: hidden.
    panel->setPosition(panelWidth + 800, H);
    addChild(panel);

    float closeY = H + 100 - (isTallScreen(screenType) ? 120 : 55);
    auto close = frameOrEmpty("side_close.png");
    close->setPosition(140, closeY);
    close->setTag(TAG_CLOSE);
    panel->addChild(close);
    clickables.push_back(close);

    float y = closeY - 100;
    addItem("side_btn7.png", TAG_MORE_APPS, y);
    y -= rowSpacing;
    soundButton = addItem(game->isSoundEnabled() ? SOUND_ON_IMAGE : SOUND_OFF_IMAGE, TAG_SOUND, y);
    y -= rowSpacing;
    addItem("side_btn5.png", TAG_RATE, y);
    y -= rowSpacing;
    addItem("side_btn4.png", TAG_HELP, y);
    y -= rowSpacing;
    addItem("side_btn3.png", TAG_INVITE, y);
    y -= rowSpacing;
    addItem("side_btn2.png", TAG_SHARE, y);
    if (setting::read(game->getStore(), setting::CONSENT_DIALOG_SHOWN)) {
        y -= rowSpacing;
        auto item = addItem("menu_item_bg.png", TAG_DATA_SETTINGS, y);
        auto icon = frameOrEmpty("data_settings.png");
        icon->setPosition(60, 42);
        item->addChild(icon);
        auto label = VelLabel::create("Data Settings", 32, false);
        label->setPosition(206, 42);
        item->addChild(label);
    }
    describeItems();
    return true;
}

void SideMenu::describeItems() {
    setSemantics(dialogSemantics("Menu"));
    for (const auto& item : clickables) {
        switch (item->tag()) {
        case TAG_CLOSE:
            item->setSemantics(buttonSemantics("Close"));
            break;
        case TAG_MORE_APPS:
            item->setSemantics(buttonSemantics("More apps"));
            break;
        case TAG_SOUND:
            item->setSemanticsProvider(
                [this] { return buttonSemantics("Sound", switchState(game->isSoundEnabled())); });
            break;
        case TAG_RATE:
            item->setSemantics(buttonSemantics("Rate the app"));
            break;
        case TAG_HELP:
            item->setSemantics(buttonSemantics("Help"));
            break;
        case TAG_INVITE:
            item->setSemantics(buttonSemantics("Invite friends"));
            break;
        case TAG_SHARE:
            item->setSemantics(buttonSemantics("Share"));
            break;
        case TAG_DATA_SETTINGS:
            item->setSemantics(buttonSemantics("Data Settings"));
            break;
        default:
            break;
        }
    }
}

// The anchor is the middle of the right edge and itemX equals the panel width, so rows of
// different widths line up on the panel's right side. Items also join clickables, which touchEnded
// searches in the order they were added.
engine::Ref<engine::Sprite> SideMenu::addItem(const char* frame, int tag, float y) {
    auto item = frameOrEmpty(frame);
    item->setAnchorPoint({1, 0.5f});
    item->setScale(itemScale);
    item->setPosition(itemX, y);
    item->setTag(tag);
    panel->addChild(item);
    clickables.push_back(item);
    return item;
}

bool SideMenu::show() {
    if (shown) {
        return false;
    }
    shown = true;
    panel->runAction(engine::moveBy(SLIDE_TIME, {8 - panelWidth, 0}));
    if (engine::Ref<engine::Node> overlay = parentLayer.lock()) {
        fadeOverlay(*overlay, 0.25, DIM_OPACITY);
    }
    game->playSound(OPEN_SOUND);
    return true;
}

bool SideMenu::hide() {
    if (!shown) {
        return false;
    }
    shown = false;
    engine::WeakRef<SideMenu> weak(this);
    panel->runAction(
        engine::sequence(engine::moveBy(SLIDE_TIME, {panelWidth, 0}), engine::callFunc([weak] {
                             if (engine::Ref<SideMenu> self = weak.lock()) {
                                 self->closingStep();
                             }
                         })));
    if (engine::Ref<engine::Node> overlay = parentLayer.lock()) {
        // A menu closed during its 0.25 s opening fade would otherwise be
        // outlasted by that fade and leave the scene dimmed with no menu on it.
        fadeOverlay(*overlay, SLIDE_TIME, 0);
    }
    game->playSound(CLOSE_SOUND);
    return true;
}

void SideMenu::fadeOverlay(engine::Node& overlay, float seconds, unsigned char opacity) {
    overlay.stopActionByTag(DIM_FADE_TAG);
    engine::Ref<engine::Action> fade = engine::fadeTo(seconds, opacity);
    fade->setTag(DIM_FADE_TAG);
    overlay.runAction(fade);
}

void SideMenu::closingStep() {
    engine::Ref<SideMenu> keep = engine::retained(this);
    int item = pendingItem;
    if (engine::Ref<engine::Node> root = menuRoot.lock()) {
        root->removeFromParent(true);
    }
    // Sent after the removal, so the scene sees a menu-free overlay.
    if (std::optional<DialogKind> kind = dialogOfItem(item)) {
        if (const char* event = dialogKindRow(*kind).menuEvent) {
            game->sendCustomEvent(event);
        }
    }
}

std::optional<DialogKind> SideMenu::dialogOfItem(int tag) {
    for (const DialogItem& item : DIALOG_ITEMS) {
        if (item.tag == tag) {
            return item.opens;
        }
    }
    return std::nullopt;
}

void SideMenu::onEnter() {
    engine::Layer::onEnter();
    touchListener = engine::TouchListener::create();
    // Every touch is claimed and swallowed for as long as the menu is on stage, including both
    // slides, so the scene beneath does not react to taps.
    touchListener->swallowTouches = true;
    touchListener->onTouchBegan = [](const engine::Touch&) { return true; };
    touchListener->onTouchEnded = [this](const engine::Touch& touch) { touchEnded(touch); };
    engine::Director::instance().eventDispatcher().addListener(touchListener, TOUCH_PRIORITY);
}

void SideMenu::onExit() {
    engine::Layer::onExit();
    if (touchListener) {
        engine::Director::instance().eventDispatcher().removeListener(touchListener.get());
        touchListener = nullptr;
    }
}

void SideMenu::touchEnded(const engine::Touch& touch) {
    // A handler called below may lead to the menu's removal, so it is kept alive until this method
    // returns.
    engine::Ref<SideMenu> keep = engine::retained(this);
    // Two conversions are needed: the panel's box is in menu space, while the boxes of the
    // clickables are in panel space. Only the point of release counts, not where the touch began.
    engine::Vec2 inMenu = convertToNodeSpace(touch.location);
    if (!panel->boundingBox().containsPoint(inMenu)) {
        hide();
        return;
    }
    engine::Vec2 inPanel = panel->convertToNodeSpace(touch.location);
    for (const auto& node : clickables) {
        if (node->boundingBox().containsPoint(inPanel)) {
            handleClick(node->tag());
            return;
        }
    }
}

void SideMenu::handleClick(int tag) {
    switch (tag) {
    case TAG_CLOSE:
        hide();
        break;
    case TAG_INVITE:
        PCInviteFriends();
        game->playSound(CLICK_SOUND);
        break;
    case TAG_SHARE:
        PCShare("");
        game->playSound(CLICK_SOUND);
        break;
    case TAG_RATE:
        PCRateApp();
        game->playSound(CLICK_SOUND);
        break;
    case TAG_MORE_APPS:
        PCMoreApps();
        game->playSound(CLICK_SOUND);
        break;
    case TAG_SOUND: {
        bool on = !game->isSoundEnabled();
        game->setSoundEnabled(on);
        if (auto frame = engine::Sprite::create(on ? SOUND_ON_IMAGE : SOUND_OFF_IMAGE)) {
            soundButton->setSpriteFrame(frame->spriteFrame());
            soundButton->setImageName(frame->imageName());
        }
        // Heard only when sound was just switched on.
        game->playSound(CLICK_SOUND);
        PCTrackEventDDNA("soundToggle", "");
        break;
    }
    default:
        if (dialogOfItem(tag)) {
            pendingItem = tag;
            hide();
        }
        break;
    }
}
