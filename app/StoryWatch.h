// velmora --watch: live preview for story authors. Once a second of the app's
// clock (virtual in a headless run) it looks at the story open in the reader:
// its .story source, where the generator's source map names one, and its
// script files. An edited .story file is converted in process (PreviewOverlay)
// and an edited script file read as it is; either is checked with the story
// checker's rules, and the reader rebuilds its chat on it at the same place.
// A version with an error leaves the last good one on screen and shows the
// first error, at its .story line where there is one, in a message box and on
// standard error; a reader's place that moves says so there in one line.
#pragma once

#include "app/PreviewOverlay.h"
#include "engine/base/Object.h"

#include <cstddef>
#include <string>

class ChatScene;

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
    void previewSource(ChatScene& reader, const velmora::storycheck::ContentFolders& content);
    void checkScripts(ChatScene& reader, const velmora::storycheck::ContentFolders& content);
    void reload(ChatScene& reader);
    void refuse(const std::string& finding);
    velmora::storycheck::ContentFolders contentFolders() const;

    std::string storyId_; // the story the fingerprints belong to
    std::size_t scripts_ = 0;
    std::size_t source_ = 0;
    std::filesystem::path sourcePath_;
    std::string shownSource_;
    bool pendingReload_ = false; // the reader was busy; the next poll tries again
    PreviewOverlay overlay_;
};
