// The first scene comes from the catalogue wiring (the reader on the first
// story, or the catalogue once a story is completed) until a splash exists.
#include "app/VelmoraApplication.h"

#include "app/HostCallbacks.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/catalogue/CatalogueWiring.h"
#include "src/reader/ChatScene.h"

VelmoraApplication::VelmoraApplication(std::string storyId) : storyId_(std::move(storyId)) {
    installCatalogueScreens();
    firstSceneFactory = [] { return createStartupScene(); };
}

bool VelmoraApplication::applicationDidFinishLaunching() {
    if (!Application::applicationDidFinishLaunching()) {
        return false;
    }
    if (!storyId_.empty()) {
        openStory();
    }
    return true;
}

void VelmoraApplication::applicationDidEnterBackground() {
    Application::applicationDidEnterBackground();
    engine::Settings& settings = engine::Settings::instance();
    if (settings.hasUnwrittenChanges()) {
        settings.flush();
    }
}

void VelmoraApplication::openStory() {
    if (HostCallbacks::available()) {
        HostCallbacks::deepLink("vl://story/" + storyId_);
        return;
    }
    // What the deep link does: replace the running scene without a transition.
    if (auto scene = ChatScene::createScene(storyId_)) {
        engine::Director::instance().replaceScene(scene);
    }
}
