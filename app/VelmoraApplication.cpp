// The splash screen is the first scene; it chooses the terms screen, the
// catalogue or the first story.
#include "app/VelmoraApplication.h"

#include "app/HostCallbacks.h"
#include "src/catalogue/CatalogueWiring.h"
#include "src/dialogs/DialogWiring.h"
#include "src/reader/ReaderHooks.h"
#include "src/screens/SplashScene.h"

VelmoraApplication::VelmoraApplication(std::string storyId) : storyId_(std::move(storyId)) {
    installCatalogueScreens();
    installDialogScreens();
    Navigator::install(std::make_unique<HookNavigator>());
    firstSceneFactory = [] { return SplashScene::createScene(); };
}

bool VelmoraApplication::applicationDidFinishLaunching() {
    if (!Application::applicationDidFinishLaunching()) {
        return false;
    }
    if (promptConsentAtStart) {
        HostCallbacks::promptConsent();
    }
    if (watchStories && !watch_) {
        watch_ = engine::makeRef<StoryWatch>();
        watch_->start();
    }
    if (!storyId_.empty()) {
        openStory();
    }
    if (!deepLink.empty()) {
        HostCallbacks::deepLink(deepLink);
    }
    return true;
}

void VelmoraApplication::openStory() {
    HostCallbacks::deepLink("vl://story/" + storyId_);
}
