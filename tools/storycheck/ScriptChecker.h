// Checks one story: every script file reachable from story.json, node by node,
// against the script format; the branch graph (files no choice reaches, loops
// with no ending); and sums up the story for its author.
#pragma once

#include "src/story/NodeKind.h"
#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"
#include "tools/storycheck/SourceMap.h"
#include "tools/storycheck/StorySummary.h"

#include <map>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

namespace velmora::storycheck {

class ScriptChecker {
public:
    ScriptChecker(const ContentFolders& folders, std::string storyId);

    // Appends this story's findings and returns its summary.
    StorySummary check(Findings& findings);

private:
    struct FileFacts {
        int nodes = 0;
        int words = 0;
        int choices = 0;
        bool readable = false;
        bool endsWithChoice = false;
        bool brokenChoice = false; // its choice names a branch that cannot be followed
        int choiceNode = -1;
        std::vector<std::string> branches; // branch files that exist
    };

    std::string scriptPath(const std::string& file) const;
    std::string shown(const std::string& file) const;
    void checkFile(const std::string& file, Findings& findings);
    void checkNode(const std::string& where, const rapidjson::Value& node, int index, int last,
                   FileFacts& facts, Findings& findings);
    void checkChoice(const std::string& where, const rapidjson::Value& node, int index,
                     FileFacts& facts, Findings& findings);
    void checkMessage(const std::string& where, const rapidjson::Value& node, story::MessageUse use,
                      int index, FileFacts& facts, Findings& findings);
    void checkSpeaker(const std::string& where, const rapidjson::Value& node, int index,
                      Findings& findings);
    void checkLineValue(const std::string& where, const rapidjson::Value& node, int index,
                        Findings& findings);
    void checkPicture(const std::string& where, const rapidjson::Value& node, int index,
                      Findings& findings);
    void reportUnreachable(Findings& findings);
    void reportEndlessLoops(Findings& findings);
    double longestPath(const std::string& file, std::set<std::string>& onPath);
    // "FILE.story:LINE" where the source map covers the file, else "FILE:NODE".
    std::string placeOf(const std::string& file, int node) const;
    // Gives the findings from `first` on their .story lines.
    void locate(Findings& findings, std::size_t first) const;
    std::vector<std::string> namesUnder(const std::string& folder, const char* extension,
                                        bool matching, bool whole) const;

    const ContentFolders& folders_;
    std::string storyId_;
    std::optional<SourceMap> map_;
    std::string currentFile_;                // the file checkFile is reading
    std::map<std::string, FileFacts> files_; // reached files, by name in the story folder
    std::vector<std::string> queue_;
    std::map<long long, std::string> lineValues_; // value -> "FILE:NODE" of its first use
    std::map<std::string, double> longest_;
    bool unreadable_ = false; // some reached file could not be read, so its branches are unknown
};

} // namespace velmora::storycheck
