// The desktop and headless build of the app's Application: the same start-up,
// plus the command line's story to open and the settings flush on leaving the
// foreground.
#pragma once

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
    // A backgrounded app stops its frame loop and may be killed before the
    // deferred flush fires, so a burst waiting for it is written now.
    void applicationDidEnterBackground() override;

private:
    void openStory();

    std::string storyId_;
};
