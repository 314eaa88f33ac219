// The source map the generator (and the preview's converter) writes beside a
// story's script files: which .story file they came from and the line of each
// file and node, so a finding can name the line the author wrote. A map is only
// believed for files whose bytes still hash as it says: a script file edited by
// hand since is cited by its JSON place.
#pragma once

#include "tools/storycheck/ContentFolders.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::storycheck {

class SourceMap {
public:
    // The map of a story as the folders give it; nothing when there is none, it
    // does not parse, or its .story file is not there.
    static std::optional<SourceMap> load(const ContentFolders& folders, const std::string& storyId);

    // How findings name the source: relative to the working folder when inside it.
    const std::string& source() const { return shownSource_; }
    const std::filesystem::path& sourcePath() const { return sourcePath_; }
    // The source line of a node (-1: the file's "==" line) of a file the map
    // covers and whose bytes are unchanged.
    std::optional<int> line(const std::string& file, int node) const;
    // "glass_harbor.story:43", or nothing.
    std::optional<std::string> place(const std::string& file, int node) const;
    bool covers(const std::string& file) const { return files_.count(file) > 0; }
    std::vector<std::string> files() const;

private:
    struct FileLines {
        int line = 0;
        std::vector<int> nodes;
        bool current = false; // its bytes hash as the map says
    };

    std::filesystem::path sourcePath_;
    std::string shownSource_;
    std::map<std::string, FileLines> files_;
};

} // namespace velmora::storycheck
