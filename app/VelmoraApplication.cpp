// The splash screen is the first scene; it chooses the terms screen, the
// catalogue or the first story.
#include "app/VelmoraApplication.h"

#include "app/HostCallbacks.h"
#include "src/navigation/AppNavigator.h"
#include "src/screens/SplashScene.h"

#include <memory>

// Puts the navigator and the first-scene factory in place at construction, ahead of any launch.
// Once the base start-up has succeeded, the optional extras follow in a fixed order: consent
// prompt, story watch, story, deep link. A story goes through the same host callback as a deep
// link.
VelmoraApplication::VelmoraApplication(std::string storyId) : storyId_(std::move(storyId)) {
    Navigator::install(std::make_unique<AppNavigator>());
    firstSceneFactory = [] { return SplashScene::createScene(); };
}

bool VelmoraApplication::applicationDidFinishLaunching() {
    if (!Application::applicationDidFinishLaunching()) {
        return false;
    }
    if (promptConsentAtStart) {
        HostCallbacks::promptConsent();
    }
    // The null check keeps a second call from replacing a running watch.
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
