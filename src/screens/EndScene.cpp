// End screen: layout by day and night, the next-story walk over the story list,
// and the restart that clears the story's marks and its saved chat first.
#include "src/screens/EndScene.h"

#include "engine/base/WeakRef.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/Settings.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/ScreenClass.h"
#include "src/core/SettingKeys.h"
#include "src/core/SplashAssets.h"
#include "src/core/StoryId.h"
#include "src/core/StoryList.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"
#include "src/widgets/VelLabel.h"

namespace {

// Builds the closing screen for one story and answers its buttons. createScene checks the id and
// stores it before init runs, because init derives the cover's path from it. init stacks
// background, cover, fades and bar, then places the pictures through addPicture, which records the
// tagged ones in clickables; onClick later picks the action by that tag. Both ways into a story,
// the next one and the restart, fall back to the catalogue when the chat scene cannot be created.
const engine::Color3B DAY_BACKGROUND{238, 236, 253};
const engine::Color3B NIGHT_BACKGROUND{45, 61, 71};
const engine::Color3B CAPTION_COLOR{104, 88, 226};

engine::Color4B withAlpha(engine::Color3B colour, uint8_t alpha) {
    return engine::Color4B(colour.r, colour.g, colour.b, alpha);
}

} // namespace

engine::Ref<engine::Scene> EndScene::createScene(const std::string& storyId) {
    // The id names the cover and the save file that a restart removes.
    if (!isSafeStoryId(storyId)) {
        return nullptr;
    }
    SplashAssets::ensureSheets({"nav.plist", "end.plist"});
    auto layer = engine::makeRef<EndScene>();
    layer->storyId = storyId;
    return sceneWith(layer);
}

EndScene::EndScene() {
    if (isTallScreen(screenType)) {
        navBarHeight = 180;
        coverScale = 1.7f;
        coverDrop = 1100;
    }
}

bool EndScene::init() {
    if (!VelLayer::init()) {
        return false;
    }
    const float H = visibleHeight;
    const bool night = setting::read(*store, setting::NIGHT_MODE);
    const engine::Color3B background = night ? NIGHT_BACKGROUND : DAY_BACKGROUND;
    addChild(engine::LayerColor::create(withAlpha(background, 255), 800, H));

    const float coverBottom = H - coverDrop;
    if (auto cover = engine::Sprite::createWithFile("stories/" + storyId + "/grid.png")) {
        cover->setAnchorPoint({0.5f, 0});
        cover->setPosition(400, coverBottom);
        cover->setScale(coverScale * engine::Director::instance().contentScaleFactor());
        addChild(cover);
    }
    // Both fade the lower part of the cover into the background.
    const struct {
        float bottom;
        float height;
    } fades[] = {{coverBottom, H / 2}, {coverBottom - 100, 200}};
    for (const auto& fade : fades) {
        auto gradient =
            engine::LayerGradient::create(withAlpha(background, 255), withAlpha(background, 0));
        gradient->setContentSize({800, fade.height});
        gradient->setPosition(0, fade.bottom);
        addChild(gradient);
    }

    if (auto navBar = engine::NineSlice::create("nav_bar.png")) {
        navBar->setPreferredSize({808, navBarHeight});
        navBar->setAnchorPoint({0.5f, 1.0f});
        navBar->setPosition(400, H + 5);
        addChild(navBar);
    }
    addPicture("nav_close.png", 60, topBarButtonY(screenType, H), TAG_LOBBY, "Close");
    addPicture("the_end.png", 400, 0.8f * H, -1, "The End");
    addPicture("return_to_lobby.png", 400, 0.58f * H, TAG_LOBBY, "Return to the stories");
    addPicture("next_story.png", 400, 0.48f * H, TAG_NEXT, "Next story");
    addPicture("start_over.png", 400, 0.07f * H, TAG_START_OVER, "Start over");

    auto caption = VelLabel::create(SHARE_CAPTION, 36, false);
    caption->setPosition(400, 0.35f * H);
    if (!night) {
        caption->setColor(CAPTION_COLOR);
    }
    addChild(caption);

    addPicture("email_btn.png", 220, 0.21f * H, TAG_EMAIL, "Share by email");
    addPicture("sms_btn.png", 400, 0.21f * H, TAG_SMS, "Share by text message");
    addPicture("facebook_btn.png", 580, 0.21f * H, TAG_FACEBOOK, "Share on Facebook");
    return true;
}

void EndScene::addPicture(const char* frame, float x, float y, int tag, const char* spoken) {
    auto picture = engine::Sprite::createWithSpriteFrameName(frame);
    if (!picture) {
        return;
    }
    picture->setPosition(x, y);
    addChild(picture);
    if (tag >= 0) {
        picture->setTag(tag);
        clickables.push_back(picture);
        picture->setSemantics(buttonSemantics(spoken));
    } else {
        engine::Semantics heading;
        heading.role = engine::SemanticsRole::Heading;
        heading.label = spoken;
        picture->setSemantics(heading);
    }
}

void EndScene::onClick(engine::Node* node) {
    switch (node->tag()) {
    case TAG_LOBBY:
        game->playSound(CLICK_SOUND);
        openCatalogue();
        break;
    case TAG_NEXT:
        // Tracked before the search, so the event is sent even when no story follows and the
        // catalogue opens instead.
        PCTrackEventDDNA("nextStory", "");
        game->playSound(CLICK_SOUND);
        openNextStory();
        break;
    case TAG_START_OVER:
        PCTrackEventDDNA("startOver", "");
        game->playSound(CLICK_SOUND);
        startOver();
        break;
    case TAG_EMAIL:
        game->playSound(CLICK_SOUND);
        PCShareEmail();
        break;
    case TAG_SMS:
        game->playSound(CLICK_SOUND);
        PCShareSMS();
        break;
    case TAG_FACEBOOK:
        game->playSound(CLICK_SOUND);
        PCShareFacebook();
        break;
    default:
        break;
    }
}

void EndScene::openCatalogue() {
    if (auto catalogue = Navigator::current().catalogueScene()) {
        engine::Director::instance().replaceScene(catalogue, SCENE_FADE);
    }
}

std::string EndScene::nextStoryId() const {
    bool passed = false;
    // No wrap-around: unfinished stories before this one are not offered.
    for (const StoryInfo& story : readStoryList()) {
        if (!passed) {
            passed = story.id == storyId;
            continue;
        }
        if (!setting::read(*store, setting::COMPLETED.of(story.id))) {
            return story.id;
        }
    }
    return {};
}

void EndScene::openNextStory() {
    std::string next = nextStoryId();
    // A listed story whose script is missing cannot open; the catalogue does.
    auto story = next.empty() ? nullptr : Navigator::current().chatScene(next);
    if (story) {
        engine::Director::instance().replaceScene(story, SCENE_FADE);
    } else {
        openCatalogue();
    }
}

void EndScene::startOver() {
    setting::write(*store, setting::COMPLETED.of(storyId), false);
    setting::write(*store, setting::PROGRESS.of(storyId), 0);
    game->scheduleUserDefaultFlush();
    std::string path = engine::FileSystem::instance().writablePath() + "save/" + storyId + ".plist";
    // The screen stays until the removal reports back; a screen replaced in the
    // meantime (the lobby button) drops the answer.
    engine::WeakRef<EndScene> self(this);
    engine::FileWorker::instance().remove(std::move(path), [self](bool) {
        engine::Ref<EndScene> screen = self.lock();
        if (!screen) {
            return;
        }
        if (auto story = Navigator::current().chatScene(screen->storyId)) {
            engine::Director::instance().replaceScene(story, SCENE_FADE);
        } else {
            screen->openCatalogue();
        }
    });
}
