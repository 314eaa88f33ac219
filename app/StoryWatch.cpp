// The watch: fingerprints of a story's script files, the reader's reload, and
// the checker's first error for a version that does not load.
#include "app/StoryWatch.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "src/reader/ChatScene.h"
#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/ScriptChecker.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

ChatScene* openReader() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->children()) {
        if (auto* reader = dynamic_cast<ChatScene*>(child.get())) {
            return reader;
        }
    }
    return nullptr;
}

velmora::storycheck::ContentFolders contentFolders() {
    std::vector<std::filesystem::path> roots;
    for (const std::string& path : engine::FileSystem::instance().searchPaths()) {
        roots.emplace_back(path);
    }
    return velmora::storycheck::ContentFolders(std::move(roots));
}

// Names and contents of the story's script files, as the reader would find them.
std::size_t fingerprintOf(const velmora::storycheck::ContentFolders& folders,
                          const std::string& storyId) {
    const std::string folder = "stories/" + storyId;
    std::size_t hash = 0;
    auto mix = [&hash](std::size_t value) {
        hash ^= value + 0x9e3779b9 + (hash << 6) + (hash >> 2);
    };
    for (const std::string& name : folders.filesUnder(folder)) {
        if (std::filesystem::path(name).extension() != ".json") {
            continue;
        }
        const auto path = folders.find(folder + "/" + name);
        std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        mix(std::hash<std::string>{}(name));
        mix(std::hash<std::string>{}(text.str()));
    }
    return hash;
}

std::string checkerFinding(const velmora::storycheck::ContentFolders& folders,
                           const std::string& storyId) {
    velmora::storycheck::Findings findings;
    velmora::storycheck::ScriptChecker(folders, storyId).check(findings);
    for (const auto& finding : findings) {
        if (finding.severity == velmora::storycheck::Severity::Error) {
            return finding.format();
        }
    }
    return "stories/" + storyId + ": a script file does not load";
}

} // namespace

StoryWatch::~StoryWatch() {
    engine::Director::instance().scheduler().unscheduleAll(this);
}

void StoryWatch::start() {
    engine::Director::instance().scheduler().scheduleRepeating(this, TIMER_KEY, POLL_INTERVAL,
                                                               [this](double) { poll(); });
}

void StoryWatch::poll() {
    ChatScene* reader = openReader();
    if (!reader) {
        storyId_.clear();
        return;
    }
    const auto folders = contentFolders();
    const std::size_t now = fingerprintOf(folders, reader->getStoryId());
    if (reader->getStoryId() != storyId_) {
        storyId_ = reader->getStoryId(); // a story just opened: what is there is the baseline
        fingerprint_ = now;
        return;
    }
    if (now == fingerprint_) {
        return;
    }
    // A branch file may have been added or moved between the content folders.
    engine::FileSystem::instance().forgetResolvedPaths();
    switch (reader->reloadStory()) {
    case ChatScene::ReloadResult::Busy:
        return; // the same change is tried again at the next poll
    case ChatScene::ReloadResult::Reloaded:
        fingerprint_ = now;
        return;
    case ChatScene::ReloadResult::DoesNotLoad:
        // One message box per broken version; the next change is looked at afresh.
        fingerprint_ = now;
        engine::showMessageBox("Story not reloaded", checkerFinding(folders, storyId_));
        return;
    }
}
