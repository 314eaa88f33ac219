// The watch: fingerprints of a story's source and script files, the in-process
// conversion, the checker's rules before every reload, and the one-line note
// when the reader's place moves.
#include "app/StoryWatch.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "src/reader/ChatScene.h"
#include "src/story/StorySource.h"
#include "src/story/WholeFile.h"
#include "tools/storycheck/ScriptChecker.h"
#include "tools/storycheck/SourceMap.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace fs = std::filesystem;
using velmora::storycheck::ContentFolders;

namespace {

const char* const LOG_TAG = "velmora --watch";
const char* const REFUSED_TITLE = "Story not reloaded";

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

std::size_t mix(std::size_t hash, const std::string& text) {
    return hash ^ (std::hash<std::string>{}(text) + 0x9e3779b9 + (hash << 6) + (hash >> 2));
}

// Names and contents of the story's script files, as the reader would find them.
std::size_t fingerprintOf(const ContentFolders& folders, const std::string& storyId) {
    const std::string folder = "stories/" + storyId;
    std::size_t hash = 0;
    for (const std::string& name : folders.filesUnder(folder)) {
        if (fs::path(name).extension() != ".json") {
            continue;
        }
        const auto path = folders.find(folder + "/" + name);
        hash = mix(mix(hash, name), path ? story::readWholeFile(*path).value_or("") : "");
    }
    return hash;
}

std::string firstError(const ContentFolders& folders, const std::string& storyId) {
    velmora::storycheck::Findings findings;
    velmora::storycheck::ScriptChecker(folders, storyId).check(findings);
    for (const auto& finding : findings) {
        if (finding.severity == velmora::storycheck::Severity::Error) {
            return finding.format();
        }
    }
    return {};
}

// Where the reader stands: the file, the node and what it says.
struct Place {
    std::string file;
    int node = -1;
    std::string text;
};

Place placeOf(const ChatScene& reader) {
    Place place{reader.inspect().scriptFile, reader.getNodeIndex(), {}};
    if (place.node >= 0 && place.node < reader.getScript().nodeCount()) {
        place.text = reader.getScript().node(place.node).message;
    }
    return place;
}

std::string excerpt(const std::string& text) {
    return "\"" + (text.size() <= 40 ? text : text.substr(0, 40) + "...") + "\"";
}

} // namespace

StoryWatch::~StoryWatch() {
    engine::Director::instance().scheduler().unscheduleAll(this);
}

void StoryWatch::start() {
    engine::Director::instance().scheduler().scheduleRepeating(this, TIMER_KEY, POLL_INTERVAL,
                                                               [this](double) { poll(); });
}

ContentFolders StoryWatch::contentFolders() const {
    std::vector<fs::path> roots;
    for (const std::string& path : engine::FileSystem::instance().searchPaths()) {
        std::error_code error;
        if (overlay_.folder().empty() || !fs::equivalent(path, overlay_.folder(), error)) {
            roots.emplace_back(path);
        }
    }
    return ContentFolders(std::move(roots));
}

void StoryWatch::poll() {
    ChatScene* reader = openReader();
    if (!reader) {
        storyId_.clear();
        return;
    }
    const ContentFolders content = contentFolders();
    const std::string& id = reader->getStoryId();
    const std::size_t scripts = fingerprintOf(content, id);
    const auto map = velmora::storycheck::SourceMap::load(content, id);
    const std::size_t source =
        map ? mix(0, story::readWholeFile(map->sourcePath()).value_or("")) : std::size_t(0);
    if (id != storyId_) {
        // A story just opened: what is there is the baseline.
        overlay_.drop(storyId_);
        storyId_ = id;
        scripts_ = scripts;
        source_ = source;
        sourcePath_ = map ? map->sourcePath() : fs::path();
        shownSource_ = map ? map->source() : std::string();
        pendingReload_ = false;
        return;
    }
    if (pendingReload_) {
        reload(*reader);
        return;
    }
    if (map && source != source_) {
        source_ = source;
        previewSource(*reader, content);
    } else if (scripts != scripts_) {
        // The generated files changed (the generator ran, or an author edits the
        // JSON): they are newer than any preview of the source.
        scripts_ = scripts;
        overlay_.drop(id);
        checkScripts(*reader, content);
    }
}

void StoryWatch::previewSource(ChatScene& reader, const ContentFolders& content) {
    const auto text = story::readWholeFile(sourcePath_);
    if (!text) {
        return; // mid-save or removed: the next change is looked at afresh
    }
    const story::StorySource story = story::convertStorySource(storyId_, *text);
    if (!story.converts()) {
        for (std::size_t i = 1; i < story.faults.size(); ++i) {
            engine::logLine(LOG_TAG, story::formatSourceFault(shownSource_, story.faults[i]));
        }
        refuse(story::formatSourceFault(shownSource_, story.faults.front()));
        return;
    }
    if (const std::string error = overlay_.update(story, sourcePath_, content); !error.empty()) {
        refuse(error);
        return;
    }
    reload(reader);
}

void StoryWatch::checkScripts(ChatScene& reader, const ContentFolders& content) {
    // A branch file may have been added or moved between the content folders.
    engine::FileSystem::instance().forgetResolvedPaths();
    if (const std::string error = firstError(content, storyId_); !error.empty()) {
        refuse(error);
        return;
    }
    reload(reader);
}

void StoryWatch::reload(ChatScene& reader) {
    const Place before = placeOf(reader);
    switch (reader.reloadStory()) {
    case ChatScene::ReloadResult::Busy:
        pendingReload_ = true; // the same version is tried again at the next poll
        return;
    case ChatScene::ReloadResult::DoesNotLoad:
        pendingReload_ = false;
        refuse("stories/" + storyId_ + ": a script file does not load");
        return;
    case ChatScene::ReloadResult::Reloaded:
        pendingReload_ = false;
        break;
    }
    const Place after = placeOf(reader);
    if (before.file != after.file || before.node < 0) {
        return;
    }
    if (after.text != before.text) {
        engine::logLine(LOG_TAG,
                        "the reader's place in " + after.file + " moved from " +
                            excerpt(before.text) + " to " + excerpt(after.text) +
                            ": the line value it stands on now carries other words (a line "
                            "added or removed before it without pins renumbers the "
                            "lines after it)");
    } else if (after.node != before.node) {
        const int by = after.node - before.node;
        const int count = by < 0 ? -by : by;
        engine::logLine(LOG_TAG, std::to_string(count) + (count == 1 ? " message " : " messages ") +
                                     (by > 0 ? "added" : "removed") +
                                     " before the reader's place in " + after.file +
                                     "; it stays on " + excerpt(after.text));
    }
}

void StoryWatch::refuse(const std::string& finding) {
    // One message box per broken version; the next change is looked at afresh.
    engine::logLine(LOG_TAG, finding);
    engine::showMessageBox(REFUSED_TITLE, finding);
}
