// Reader scene and controls: construction from the stored switches, the fixed
// layout (background, bars, chat view, the three bottom-bar switches), the
// tutorial hint, the close and menu buttons, the back key and custom events.
#include "src/reader/ChatScene.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/ScreenClass.h"
#include "src/core/SettingKeys.h"
#include "src/core/SplashAssets.h"
#include "src/core/StoryId.h"
#include "src/core/VelGame.h"
#include "src/reader/MeasureFile.h"
#include "src/reader/MessageKinds.h"
#include "src/widgets/EmojiLabel.h"

namespace {

// Builds the reader's screen, restores the chat into it and handles its switches and buttons.
// createScene() checks the id and gives it to the layer before init(), which builds the layout
// first because the restored chat and the tutorial hint both need its widgets. The switches work
// on members read from the settings store in the constructor: each one flips its member, updates
// the view, stores the value and asks for a flush. Leaving goes through onBackButtonPressed(),
// from the close button as well as the back key.
const engine::Color4B DAY_BACKGROUND(238, 236, 253, 255);
const engine::Color4B NIGHT_BACKGROUND(45, 61, 71, 255);
constexpr const char* SWITCH_SOUND = "sounds/VL_SettingsSwitch.mp3";
constexpr const char* CLICK_SOUND = "sounds/VL_GenericClick.mp3";

} // namespace

// The array's size is CHARACTER_COUNT, so a new character needs a row here: with too few rows the
// code still compiles and the remaining entries are merely value-initialised.
const std::array<engine::Color3B, CHARACTER_COUNT> ChatScene::BUBBLE_COLORS = {{
    {0, 0, 0},
    {36, 131, 248},
    {255, 255, 255},
    {104, 88, 226},
    {125, 194, 35},
    {238, 12, 65},
}};

engine::Ref<engine::Scene> ChatScene::createScene(const std::string& storyId) {
    // The id names a folder and a save file: an unsafe or unknown one opens nothing.
    if (!isSafeStoryId(storyId) || !StoryScript::storyExists(storyId)) {
        return nullptr;
    }
    SplashAssets::ensureSheets({"nav.plist", "chat.plist"});
    auto layer = engine::makeRef<ChatScene>();
    layer->storyId = storyId;
    return sceneWith(layer);
}

ChatScene::ChatScene() {
    nightMode = setting::read(*store, setting::NIGHT_MODE);
    largeText = setting::read(*store, setting::LARGE_TEXT);
    tutorialShown = setting::read(*store, setting::PLAY_TUTORIAL_SHOWN);
    if (isTallScreen(screenType)) {
        navBarHeight = 180;
        bottomBarHeight = 145;
    }
    if (screenType > 3) {
        choicePanelY = 150;
    } else if (screenType == 1) {
        choicePanelY = 115;
    } else {
        // Types 2 and 3 lie between the two known layouts; the prompt stays in the
        // column's lowest band, clear of the bottom bar.
        choicePanelY = 130;
    }
}

ChatScene::~ChatScene() = default;

ChatInspection ChatScene::inspect() const {
    ChatInspection seen;
    seen.scriptFile = scriptFile;
    seen.readingPath = readingPath;
    seen.storyReadable = storyReadable;
    seen.chatScrollView = chatScrollView.get();
    seen.choicePanel = choicePanel.get();
    seen.tutorialHint = tutorialHint.get();
    seen.background = background.get();
    seen.autoPlayButton = autoPlayButton.get();
    seen.textSizeButton = textSizeButton.get();
    seen.dayNightButton = dayNightButton.get();
    seen.columnHeight = columnHeight;
    seen.chatViewHeight = chatViewHeight;
    seen.tapReady = tapReady();
    seen.ending = endingStarted();
    seen.emojiPicker = reactions.getEmojiPicker();
    seen.emojiMarks = reactions.getEmojiMarks();
    seen.reactionFilePath = reactions.reactionFilePath();
    seen.countsFilePath = reactions.countsFilePath();
    seen.shareTab = sharePrompt.getShareTab();
    seen.shareTabOpen = sharePrompt.isShareTabOpen();
    seen.shareTabOnLeft = sharePrompt.isShareTabOnLeft();
    seen.shareStatus = sharePrompt.getShareStatus();
    seen.shareNodeIndex = sharePrompt.getShareNodeIndex();
    return seen;
}

bool ChatScene::init() {
    if (!VelLayer::init()) {
        return false;
    }
    sharePrompt.load();
    PCEngagementWithDecisionPoint("StoryOpen", storyNameParams(storyId));
    // The order matters: restoreChats() fills the scroll view made here, and showTutorial() places
    // its hint by the auto-play button.
    buildLayout();
    restoreChats();
    if (!tutorialShown) {
        showTutorial();
    }
    downloadEmojiLikes();
    return true;
}

void ChatScene::buildLayout() {
    const float H = visibleHeight;
    background = engine::LayerColor::create(nightMode ? NIGHT_BACKGROUND : DAY_BACKGROUND, 800, H);
    addChild(background);

    if (auto navBar = engine::NineSlice::create("nav_bar.png")) {
        navBar->setPreferredSize({808, navBarHeight});
        navBar->setAnchorPoint({0.5f, 1.0f});
        navBar->setPosition(400, H + 5);
        addChild(navBar);
    }

    float navButtonY = topBarButtonY(screenType, H);
    if (auto menu = engine::Sprite::createWithSpriteFrameName("nav_menu.png")) {
        menu->setPosition(740, navButtonY);
        menu->setTag(TAG_MENU);
        addChild(menu);
        clickables.push_back(menu);
    }
    if (setting::read(*store, setting::FIRST_STORY_COMPLETED)) {
        if (auto close = engine::Sprite::createWithSpriteFrameName("nav_close.png")) {
            close->setPosition(60, navButtonY);
            close->setTag(TAG_CLOSE);
            addChild(close);
            clickables.push_back(close);
        }
    }

    auto bottomBar = engine::NineSlice::create("bottom_bar.png");
    if (bottomBar) {
        bottomBar->setPreferredSize({808, bottomBarHeight});
        bottomBar->setPosition(400, -5);
        bottomBar->setAnchorPoint({0.5f, 0.0f});
    }

    chatViewHeight = H - navBarHeight - bottomBarHeight;
    chatScrollView = engine::ScrollView::create({800, chatViewHeight});
    chatScrollView->setPosition(0, bottomBarHeight);
    chatScrollView->setScrollBarEnabled(false);
    chatScrollView->setBounceEnabled(true);
    chatScrollView->setTouchEnabled(true);
    chatScrollView->setTouchCallback(
        [this](engine::Widget*, engine::TouchPhase phase) { chatViewTouched(phase); });
    chatScrollView->setClickCallback([this](engine::Widget*) { chatViewClicked(); });
    chatScrollView->setInnerContainerSize({800, chatViewHeight});
    addChild(chatScrollView);
    if (bottomBar) {
        addChild(bottomBar);
    }

    float switchY = isTallScreen(screenType) ? 90 : 52;
    textSizeButton = engine::ImageView::create(largeText ? "aa_large.png" : "aa_small.png",
                                               engine::ImageSource::Frame);
    textSizeButton->setPosition(90, switchY);
    textSizeButton->setTouchEnabled(true);
    textSizeButton->setClickCallback([this](engine::Widget*) { toggleTextSize(); });
    addChild(textSizeButton);

    autoPlayButton = engine::ImageView::create("play.png", engine::ImageSource::Frame);
    autoPlayButton->setPosition(400, switchY + 40);
    autoPlayButton->setTouchEnabled(true);
    autoPlayButton->setClickCallback([this](engine::Widget*) { toggleAutoPlay(); });
    addChild(autoPlayButton);

    dayNightButton =
        engine::ImageView::create(nightMode ? "night.png" : "day.png", engine::ImageSource::Frame);
    dayNightButton->setPosition(710, switchY);
    dayNightButton->setTouchEnabled(true);
    dayNightButton->setClickCallback([this](engine::Widget*) { toggleDayNight(); });
    addChild(dayNightButton);
    describeControls();
}

float ChatScene::baseline() const {
    // 27.5 % of the scroll view's own height, not of its growing content: a view 1200 high gives
    // 330. The scroll view must exist already.
    return 0.275f * chatScrollView->contentSize().height;
}

void ChatScene::onEnter() {
    VelLayer::onEnter();
    holdTapsWhileRestoring();
    // Removed with the layer's other listeners when it leaves the stage.
    auto keys = engine::KeyboardListener::create();
    keys->claimsKey = [this](engine::KeyCode key) { return readerKey(key); };
    engine::Director::instance().eventDispatcher().addListener(keys, this);
}

void ChatScene::onExit() {
    measure_file::close(storyId);
    VelLayer::onExit();
    // No timed step may fire for a scene that is gone.
    pauseAutoChat();
}

void ChatScene::showTutorial() {
    tutorialVisible = true;
    tutorialHint = engine::Sprite::createWithFile("play_tutorial.png");
    if (tutorialHint) {
        tutorialHint->setAnchorPoint({0.5f, 0.0f});
        tutorialHint->setPosition(autoPlayButton->positionX(), autoPlayButton->positionY() + 120);
        addChild(tutorialHint);
    }
    setting::write(*store, setting::TUTORIAL_STORY, storyId);
    game->scheduleUserDefaultFlush();
}

void ChatScene::hideTutorial() {
    if (tutorialHint) {
        tutorialHint->removeFromParent();
        tutorialHint = nullptr;
    }
    setting::write(*store, setting::PLAY_TUTORIAL_SHOWN, true);
    game->scheduleUserDefaultFlush();
    tutorialShown = true;
    tutorialVisible = false;
}

void ChatScene::toggleTextSize() {
    game->playSound(SWITCH_SOUND);
    largeText = !largeText;
    textSizeButton->loadTexture(largeText ? "aa_large.png" : "aa_small.png",
                                engine::ImageSource::Frame);
    setting::write(*store, setting::LARGE_TEXT, largeText);
    game->scheduleUserDefaultFlush();
    restoreChats();
    PCTrackEventDDNA("sizeToggle", "");
}

void ChatScene::toggleDayNight() {
    game->playSound(SWITCH_SOUND);
    nightMode = !nightMode;
    dayNightButton->loadTexture(nightMode ? "night.png" : "day.png", engine::ImageSource::Frame);
    engine::Color4B colour = nightMode ? NIGHT_BACKGROUND : DAY_BACKGROUND;
    background->setColor({colour.r, colour.g, colour.b});
    recolourAnnouncements();
    setting::write(*store, setting::NIGHT_MODE, nightMode);
    game->scheduleUserDefaultFlush();
    PCTrackEventDDNA("lightDarkToggle", "");
}

void ChatScene::recolourAnnouncements() {
    for (const auto& widget : chatWidgets) {
        // Views do not record their kind here, so each one is offered to every row that has a
        // recolour function, and that function must recognise its own views. A row with a null
        // function is skipped.
        for (const MessageKindRow* row : messageKindTable()) {
            if (row->recolour) {
                row->recolour(*widget, nightMode);
            }
        }
    }
}

void ChatScene::onClick(engine::Node* node) {
    switch (node->tag()) {
    case TAG_CLOSE:
        onBackButtonPressed();
        break;
    case TAG_MENU:
        Navigator::current().openSideMenu(*overlay);
        break;
    default:
        break;
    }
}

void ChatScene::onBackButtonPressed() {
    game->playSound(CLICK_SOUND);
    std::string params = storyNameParams(storyId);
    PCTrackEventDDNA("storyAbandoned", params);
    PCEngagementWithDecisionPoint("StoryAbandoned", params);
    if (setting::read(*store, setting::FIRST_STORY_COMPLETED)) {
        // Without a catalogue to go to the reader stays open.
        if (auto catalogue = Navigator::current().catalogueScene()) {
            engine::Director::instance().replaceScene(catalogue, SCENE_FADE);
        }
    } else {
        engine::Director::instance().end();
    }
}

void ChatScene::onNewCustomEvent(std::string name) {
    // A name that dialogForEvent() does not map to a dialog is ignored.
    if (std::optional<DialogKind> kind = dialogForEvent(name)) {
        Navigator::current().openDialog(*kind, *overlay);
    }
}
