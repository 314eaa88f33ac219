// Story list rules.
#include "tools/storycheck/ListChecker.h"

#include "src/story/ScriptFiles.h"
#include "src/story/StoryId.h"
#include "tools/storycheck/DrawableText.h"
#include "tools/storycheck/JsonFile.h"

#include <set>

namespace velmora::storycheck {

namespace {

const std::string LIST(story::STORY_LIST_PATH);

// Appends at most one finding and returns true only when the member exists and is a string, so the
// caller can then read it without another test. FindMember works on objects only, so the entry's
// type must be checked first. An empty string passes.
bool requireString(const std::string& where, const rapidjson::Value& entry, const char* key,
                   int index, Findings& findings) {
    const auto it = entry.FindMember(key);
    if (it == entry.MemberEnd()) {
        findings.push_back({where, index, std::string("story has no \"") + key + "\""});
        return false;
    }
    if (!it->value.IsString()) {
        findings.push_back({where, index, std::string("\"") + key + "\" must be a string"});
        return false;
    }
    return true;
}

} // namespace

// Runs the full check, picture lookups included, and drops its findings, so both ways of reading a
// list agree on which ids count. A list that cannot be loaded gives an empty vector, just as an
// empty list does.
std::vector<std::string> listedStories(const ContentFolders& folders) {
    Findings ignored;
    return checkStoryList(folders, ignored);
}

std::vector<std::string> checkStoryList(const ContentFolders& folders, Findings& findings) {
    std::vector<std::string> ids;
    const std::string where = folders.shown(LIST);
    const auto doc = loadJson(folders, LIST, findings);
    if (!doc) {
        return ids;
    }
    if (!doc->IsArray()) {
        findings.push_back({where, -1, "the root must be an array of stories"});
        return ids;
    }
    std::set<std::string> seen;
    std::set<std::string> tags;
    for (rapidjson::SizeType i = 0; i < doc->Size(); ++i) {
        const int index = static_cast<int>(i);
        const rapidjson::Value& entry = (*doc)[i];
        if (!entry.IsObject()) {
            findings.push_back({where, index, "a story entry must be an object"});
            continue;
        }
        // Titles, authors and tags are drawn as messages are: the same fonts must have them.
        for (const char* key : {"title", "author"}) {
            if (requireString(where, entry, key, index, findings)) {
                checkDrawable(folders, where, index, jsonText(entry[key]), findings);
            }
        }
        const auto tagList = entry.FindMember("tags");
        bool tagsOk =
            tagList != entry.MemberEnd() && tagList->value.IsArray() && !tagList->value.Empty();
        if (tagsOk) {
            for (const auto& tag : tagList->value.GetArray()) {
                tagsOk = tagsOk && tag.IsString();
                if (tag.IsString() && tags.insert(jsonText(tag)).second) {
                    checkDrawable(folders, where, index, jsonText(tag), findings);
                }
            }
        }
        if (!tagsOk) {
            findings.push_back({where, index, "\"tags\" must be a non-empty array of strings"});
        }
        if (!requireString(where, entry, "namespace", index, findings)) {
            continue;
        }
        const std::string id = jsonText(entry["namespace"]);
        // The id becomes a folder name, key prefixes and save file names.
        if (!story::isValidStoryId(id)) {
            findings.push_back(
                {where, index,
                 "story id " + quoted(id) + " must be 1 to 64 letters, digits, \"_\" or \"-\""});
            continue;
        }
        if (!seen.insert(id).second) {
            findings.push_back({where, index, "story id \"" + id + "\" is listed twice"});
            continue;
        }
        for (std::string_view picture : {story::COVER_FILE, story::ICON_FILE}) {
            const std::string path = "stories/" + id + "/" + std::string(picture);
            if (!folders.exists(path)) {
                findings.push_back({where, index, "story picture " + path + " is missing"});
            }
        }
        ids.push_back(id);
    }
    if (static_cast<int>(tags.size()) > MAX_TAGS) {
        findings.push_back({where, -1,
                            std::to_string(tags.size()) + " distinct tags; at most " +
                                std::to_string(MAX_TAGS) + " get a colour of their own"});
    }
    return ids;
}

} // namespace velmora::storycheck
