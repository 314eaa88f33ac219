// velmora --watch: live preview for story authors. Once a second of the app's
// clock (virtual in a headless run) it looks at the script files of the story
// open in the reader; when they change, the reader rebuilds its chat on them at
// the same place. A change that does not load leaves the last good version on
// screen and shows the story checker's finding in a message box.
#pragma once

#include "engine/base/Object.h"

#include <cstddef>
#include <string>

class StoryWatch : public engine::Object {
public:
    static constexpr double POLL_INTERVAL = 1.0;
    static constexpr const char* TIMER_KEY = "story-watch";

    StoryWatch() = default;
    ~StoryWatch() override;

    // Starts polling on the director's scheduler.
    void start();
    void poll();

private:
    std::string storyId_; // the story the fingerprint belongs to
    std::size_t fingerprint_ = 0;
};
