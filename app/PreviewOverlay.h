// The live preview's own content folder: a story converted from its .story
// source in process is written here, placed first among the app's search paths,
// so the reader reads it instead of the generated files beneath. A version is
// converted into a staging folder and checked there with the content under it;
// only a version without errors replaces the one the reader reads.
#pragma once

#include "tools/storycheck/ContentFolders.h"

#include <filesystem>
#include <string>

namespace story {
struct StorySource;
}

class PreviewOverlay {
public:
    PreviewOverlay() = default;
    ~PreviewOverlay();
    PreviewOverlay(const PreviewOverlay&) = delete;
    PreviewOverlay& operator=(const PreviewOverlay&) = delete;

    // The folder the reader reads first; empty until the first story is written.
    const std::filesystem::path& folder() const { return live_; }

    // Writes the converted story beside `content`'s files and checks it: the
    // first error (at its .story line) when there is one and nothing changed,
    // else empty and the reader's files are the new version.
    std::string update(const story::StorySource& story, const std::filesystem::path& source,
                       const velmora::storycheck::ContentFolders& content);
    // Forgets a story's preview, so the generated files beneath are read again.
    void drop(const std::string& storyId);

private:
    bool ensureFolders();

    std::filesystem::path root_;
    std::filesystem::path live_;
};
