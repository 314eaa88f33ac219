// Catalogue scene and navigation: creation (background, navigation bar, search
// and menu buttons, the scroll view of cells), opening a story from its cell,
// the back key and the side menu's dialog events.
#include "src/catalogue/StoryCatalogScene.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/ScreenClass.h"
#include "src/core/SplashAssets.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"

namespace {

const engine::Color4B BACKGROUND(238, 236, 253, 255);

} // namespace

engine::Ref<engine::Scene> StoryCatalogScene::createScene() {
    SplashAssets::ensureSheets({"nav.plist", "list.plist"});
    return sceneWith(engine::makeRef<StoryCatalogScene>());
}

StoryCatalogScene::StoryCatalogScene() {
    navBarHeight = isTallScreen(screenType) ? 180.f : 95.f;
}

StoryCatalogScene::~StoryCatalogScene() {
    // A fixed-priority listener outlives the node tree unless dropped by hand.
    if (tagPickerListener && tagPickerListener->isRegistered()) {
        if (engine::Director* director = engine::Director::existing()) {
            director->eventDispatcher().removeListener(tagPickerListener.get());
        }
    }
}

bool StoryCatalogScene::init() {
    if (!VelLayer::init()) {
        return false;
    }
    // The splash screen builds the tag index; without it the picker and the tag
    // colours would be empty, so the first catalogue of the process builds it.
    if (game->tagColors.empty()) {
        game->populateTags();
    }
    PCEngagementWithDecisionPoint("Lobby", "");
    const float H = visibleHeight;
    addChild(engine::LayerColor::create(BACKGROUND, 800, H));
    buildNavigation();

    scrollView = engine::ScrollView::create({800, H - navBarHeight});
    scrollView->setPosition(0, 0);
    scrollView->setBounceEnabled(true);
    scrollView->setTouchEnabled(true);
    addChild(scrollView);

    filterItems("");

    engine::Vec2 bar = scrollView->scrollBarPositionFromCorner();
    scrollView->setScrollBarPositionFromCorner({bar.x - 10, bar.y});
    return true;
}

void StoryCatalogScene::buildNavigation() {
    const float H = visibleHeight;
    if (auto navBar = engine::NineSlice::create("nav_bar.png")) {
        navBar->setPreferredSize({808, navBarHeight});
        navBar->setAnchorPoint({0.5f, 1.0f});
        navBar->setPosition(400, H + 5);
        addChild(navBar);
    }
    const float y = topBarButtonY(screenType, H);
    if (auto searchButton = engine::Sprite::createWithSpriteFrameName("nav_search.png")) {
        searchButton->setPosition(660, y);
        searchButton->setTag(TAG_SEARCH);
        searchButton->setSemantics(buttonSemantics("Tags"));
        addChild(searchButton);
        clickables.push_back(searchButton);
    }
    if (auto menu = engine::Sprite::createWithSpriteFrameName("nav_menu.png")) {
        menu->setPosition(740, y);
        menu->setTag(TAG_MENU);
        menu->setSemantics(buttonSemantics("Menu"));
        addChild(menu);
        clickables.push_back(menu);
    }
}

void StoryCatalogScene::onExit() {
    VelLayer::onExit();
    if (tagPickerListener) {
        engine::Director::instance().eventDispatcher().removeListener(tagPickerListener.get());
        tagPickerListener = nullptr;
    }
}

void StoryCatalogScene::openStory(const engine::Node* cell) {
    if (isPickingTag) {
        return;
    }
    // A story whose script is missing opens nothing; the catalogue stays.
    if (auto story = Navigator::current().chatScene(cell->name())) {
        engine::Director::instance().replaceScene(story, SCENE_FADE);
        game->playSound(CLICK_SOUND);
    }
}

void StoryCatalogScene::onClick(engine::Node* node) {
    switch (node->tag()) {
    case TAG_SEARCH:
        game->playSound(CLICK_SOUND);
        prepareSearch();
        break;
    case TAG_MENU:
        // The side menu plays its own sound.
        Navigator::current().openSideMenu(*overlay);
        break;
    default:
        break;
    }
}

void StoryCatalogScene::onNewCustomEvent(std::string name) {
    if (std::optional<DialogKind> kind = dialogForEvent(name)) {
        Navigator::current().openDialog(*kind, *overlay);
    }
}

void StoryCatalogScene::onBackButtonPressed() {
    game->playSound(CLICK_SOUND);
    engine::Director::instance().end();
}
