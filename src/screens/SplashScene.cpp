// Splash layout, its two timers and the choice of the first scene.
#include "src/screens/SplashScene.h"

#include "engine/actions/Actions.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "src/core/Application.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/core/SplashAssets.h"
#include "src/core/VelGame.h"

#include <cmath>

// Shows the launch picture, fills the caches and hands over to the first real scene. init lays out
// the sprites and starts a timer; after SHOW_TIME preload begins the loading and starts the second
// timer, and after WAIT_TIME handleLoaded opens the terms or goes on to openFirstScene, which
// PrivacyScene uses as its exit too. The timers, not the end of the loading, move the launch on,
// so the splash lasts about 1.5 + 2.5 = 4 seconds.
engine::Ref<engine::Scene> SplashScene::createScene() {
    auto layer = engine::makeRef<SplashScene>();
    if (!layer->init()) {
        return nullptr;
    }
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

bool SplashScene::init() {
    engine::Size visible = engine::Director::instance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    setColor({104, 88, 226});
    setOpacity(255);
    setContentSize(visible);

    PCEngagementWithDecisionPoint("AppLaunch", "");

    engine::FileSystem& files = engine::FileSystem::instance();
    const std::string saveDir = files.writablePath() + "save/";
    // With an empty writable path saveDir would be the relative "save/", so no directory is
    // created then.
    if (!files.writablePath().empty() && !files.isDirectory(saveDir)) {
        files.createDirectory(saveDir);
    }

    SplashAssets::ensureSheet("splash-screen.plist");
    auto logo = engine::Sprite::create("quillborn.png");
    if (!logo) {
        // An empty sprite takes the place of a missing picture, because the brain's position is
        // computed from the logo's size.
        logo = engine::Sprite::create();
    }
    logo->setPosition(W / 2, H / 2);
    addChild(logo);

    auto brain = engine::Sprite::create("brain.png");
    if (!brain) {
        brain = engine::Sprite::create();
    }
    // The fraction is cut off to land on a whole unit: a logo 101 high with H = 1000 gives 151.5 +
    // 500 = 651.5, so 651.
    double brainY = static_cast<double>(logo->contentSize().height) * 1.5 + H / 2.0;
    brain->setPosition(W / 2, static_cast<float>(std::trunc(brainY)));
    addChild(brain);

    engine::Size brainSize = brain->contentSize();
    if (auto bigGear = engine::Sprite::create("big-gear.png")) {
        bigGear->setPosition(brainSize.width * 0.75f, brainSize.height * 0.3f);
        // 45 degrees a second makes a full turn in 8 seconds; the small gear, at 0.8 seconds a
        // step, needs 6.4.
        bigGear->runAction(engine::repeatForever(engine::rotateBy(1.0, 45)));
        brain->addChild(bigGear);
    }
    if (auto smallGear = engine::Sprite::create("small-gear.png")) {
        smallGear->setPosition(brainSize.width * 0.65f, brainSize.height * 0.625f);
        smallGear->runAction(engine::repeatForever(engine::rotateBy(0.8, 45)));
        brain->addChild(smallGear);
    }

    scheduleOnce(START1_KEY, SHOW_TIME, [this] { preload(); });
    return true;
}

void SplashScene::preloadSounds() {
    SplashAssets::preloadSounds();
}

void SplashScene::preload() {
    // Has to precede whenPreloaded below, which waits for the pictures queued here.
    SplashAssets::preloadPictures();
    preloadSounds();
    VelGame* game = VelGame::getInstance();
    if (game->tagColors.empty()) {
        game->populateTags();
    }
    // Once the pictures are in, so that the main thread never waits for a decode.
    engine::TextureCache::instance().whenPreloaded([] { SplashAssets::registerSheets(); });
    // Counted from here and not tied to whenPreloaded, so handleLoaded may run before the sheets
    // are registered; the screens therefore call for their own sheets.
    scheduleOnce(START2_KEY, WAIT_TIME, [this] { handleLoaded(); });
}

void SplashScene::handleLoaded() {
    VelGame* game = VelGame::getInstance();
    engine::Settings& settings = game->getStore();
    if (game->consentPromptPending == 1 || setting::read(settings, setting::SHOW_TERMS)) {
        game->consentPromptPending = 0;
        if (auto terms = Navigator::current().privacyScene(false)) {
            engine::Director::instance().replaceScene(terms);
        }
        return;
    }
    game->startupComplete = 1;
    if (setting::read(settings, setting::FIRST_LAUNCH)) {
        setting::write(settings, setting::FIRST_LAUNCH, false);
        game->scheduleUserDefaultFlush();
    }
    openFirstScene();
}

void SplashScene::openFirstScene() {
    if (engine::Ref<engine::Scene> next = Navigator::current().firstScene()) {
        engine::Director::instance().replaceScene(next);
    }
}
