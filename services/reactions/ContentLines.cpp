// Reads the story files with the story-format library's rules (ids, file names, node
// kinds, the reader's line value conversion), so the service takes exactly the line
// values the reader tags its bubbles with.
#include "services/reactions/ContentLines.h"

#include "engine/base/JsonParse.h"
#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"
#include "src/story/ScriptFiles.h"
#include "src/story/StoryId.h"
#include "src/story/WholeFile.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <optional>
#include <set>

namespace reactions {
namespace {

namespace fs = std::filesystem;

// Story files are written by the project's authors, but a broken one must not take
// the service down: it is reported instead.
constexpr int MAX_DEPTH = 16;

std::optional<fs::path> findFile(const std::vector<std::string>& dirs, const std::string& name) {
    for (const auto& dir : dirs) {
        fs::path path = fs::path(dir) / name;
        std::error_code error;
        if (fs::is_regular_file(path, error)) {
            return path;
        }
    }
    return std::nullopt;
}

std::string_view stringMember(const rapidjson::Value& node, std::string_view key) {
    auto it = node.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
    if (it == node.MemberEnd() || !it->value.IsString()) {
        return {};
    }
    return {it->value.GetString(), it->value.GetStringLength()};
}

// Adds the line values of one script file and queues the branch files it names.
std::optional<std::string> readScript(const fs::path& path, std::vector<std::int32_t>& lines,
                                      std::vector<std::string>& branches) {
    auto text = story::readWholeFile(path);
    if (!text) {
        return "cannot read " + path.string();
    }
    rapidjson::Document doc;
    if (engine::parseJson(doc, *text, {MAX_DEPTH}) != engine::JsonRefusal::None || !doc.IsArray()) {
        return path.string() + " is not a story script (a JSON array of nodes)";
    }
    for (const auto& node : doc.GetArray()) {
        if (!node.IsObject()) {
            continue;
        }
        auto kind = story::nodeKindOf(stringMember(node, story::key::TYPE));
        if (kind == story::NodeKind::Choice) {
            for (auto key : {story::key::CHOICE_FILE_A, story::key::CHOICE_FILE_B}) {
                auto file = stringMember(node, key);
                if (story::isValidStoryFileName(file)) {
                    branches.emplace_back(file);
                }
            }
            continue;
        }
        if (story::readsLineValue(kind) && node.HasMember(story::key::LINE_VALUE.data())) {
            lines.push_back(story::lineValueOf(stringMember(node, story::key::LINE_VALUE)));
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<StoryLineSet, std::string> readContentLines(const std::vector<std::string>& dirs) {
    std::set<std::string> ids;
    for (const auto& dir : dirs) {
        std::error_code error;
        fs::path stories = fs::path(dir) / "stories";
        if (!fs::is_directory(dir, error)) {
            return "content folder " + dir + " does not exist";
        }
        for (fs::directory_iterator it(stories, error), end; !error && it != end;
             it.increment(error)) {
            std::string id = it->path().filename().string();
            if (story::isValidStoryId(id) && it->is_directory(error)) {
                ids.insert(id);
            }
        }
    }
    StoryLineSet result;
    for (const auto& id : ids) {
        if (!findFile(dirs, *story::storyFilePath(id, story::FIRST_SCRIPT_FILE))) {
            continue;
        }
        std::vector<std::int32_t> lines;
        std::vector<std::string> pending{std::string(story::FIRST_SCRIPT_FILE)};
        std::set<std::string> seen;
        while (!pending.empty()) {
            std::string file = std::move(pending.back());
            pending.pop_back();
            if (!seen.insert(file).second) {
                continue;
            }
            auto path = story::storyFilePath(id, file);
            auto found = path ? findFile(dirs, *path) : std::nullopt;
            // A branch file that is missing is the checker's finding; the lines that
            // exist still count.
            if (!found) {
                continue;
            }
            if (auto error = readScript(*found, lines, pending)) {
                return *error;
            }
        }
        result.emplace(id, std::move(lines));
    }
    if (result.empty()) {
        std::string names;
        for (const auto& dir : dirs) {
            names += (names.empty() ? "" : ", ") + dir;
        }
        return "no stories in the content folders " + names;
    }
    return result;
}

} // namespace reactions
