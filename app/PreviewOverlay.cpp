// The preview folder: a temporary directory of the run, removed at its end.
#include "app/PreviewOverlay.h"

#include "engine/platform/FileSystem.h"
#include "src/story/StorySource.h"
#include "tools/storycheck/ScriptChecker.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

PreviewOverlay::~PreviewOverlay() {
    if (!root_.empty()) {
        std::error_code error;
        fs::remove_all(root_, error);
    }
}

bool PreviewOverlay::ensureFolders() {
    if (!root_.empty()) {
        return true;
    }
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "velmora-preview-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) {
        return false;
    }
    root_ = pattern;
    live_ = root_ / "content";
    fs::create_directories(live_ / "stories", error);
    auto& files = engine::FileSystem::instance();
    std::vector<std::string> paths{live_.string()};
    for (const std::string& path : files.searchPaths()) {
        paths.push_back(path);
    }
    files.setSearchPaths(std::move(paths));
    return !error;
}

std::string PreviewOverlay::update(const story::StorySource& story, const fs::path& source,
                                   const velmora::storycheck::ContentFolders& content) {
    if (!ensureFolders()) {
        return "the preview cannot write its temporary folder";
    }
    std::error_code error;
    const fs::path staging = root_ / "staging";
    fs::remove_all(staging, error);
    const fs::path folder = staging / "stories" / story.storyId;
    fs::create_directories(folder, error);
    bool written = !error;
    for (const story::SourceScriptFile& file : story.files) {
        std::ofstream out(folder / file.name, std::ios::binary);
        written = written && (out << file.json) && (out.close(), !out.fail());
    }
    std::ofstream map(folder / std::string(story::SOURCE_MAP_FILE), std::ios::binary);
    map << story.sourceMap(fs::absolute(source).lexically_normal().string());
    map.close();
    if (!written || map.fail()) {
        return "the preview cannot write its temporary folder";
    }

    std::vector<fs::path> roots{staging};
    roots.insert(roots.end(), content.roots().begin(), content.roots().end());
    const velmora::storycheck::ContentFolders checked(std::move(roots));
    velmora::storycheck::Findings findings;
    velmora::storycheck::ScriptChecker(checked, story.storyId).check(findings);
    for (const auto& finding : findings) {
        if (finding.severity == velmora::storycheck::Severity::Error) {
            return finding.format();
        }
    }
    const fs::path target = live_ / "stories" / story.storyId;
    fs::remove_all(target, error);
    fs::rename(folder, target, error);
    engine::FileSystem::instance().forgetResolvedPaths();
    return error ? "the preview cannot write its temporary folder" : std::string();
}

void PreviewOverlay::drop(const std::string& storyId) {
    if (live_.empty()) {
        return;
    }
    std::error_code error;
    if (fs::remove_all(live_ / "stories" / storyId, error) > 0) {
        engine::FileSystem::instance().forgetResolvedPaths();
    }
}
