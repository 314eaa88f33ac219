// The desktop and headless build of the app's Application: the same start-up
// with the splash screen, plus what the command line asks for once it has begun
// (a story, a deep link, the consent prompt).
#pragma once

#include "app/StoryWatch.h"
#include "engine/base/Ref.h"
#include "src/core/Application.h"

#include <string>

class VelmoraApplication : public Application {
public:
    // storyId: opened as a story deep link once start-up has run; empty for none.
    explicit VelmoraApplication(std::string storyId);

    bool applicationDidFinishLaunching() override;

    // Set before launch: a deep link to hand to the host callback once start-up
    // has begun, and whether the host asks for the consent prompt at start.
    std::string deepLink;
    bool promptConsentAtStart = false;
    // --watch: live preview of the open story (StoryWatch).
    bool watchStories = false;

private:
    void openStory();

    std::string storyId_;
    engine::Ref<StoryWatch> watch_;
};
