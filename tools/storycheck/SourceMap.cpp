// Reading a story's source map and checking it against the files it describes.
#include "tools/storycheck/SourceMap.h"

#include "src/story/StorySource.h"
#include "src/story/WholeFile.h"

#include <rapidjson/document.h>

namespace velmora::storycheck {

namespace fs = std::filesystem;

namespace {

std::string shownPath(const fs::path& path) {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (!error) {
        const fs::path inside = path.lexically_relative(here);
        if (!inside.empty() && *inside.begin() != "..") {
            return inside.generic_string();
        }
    }
    return path.generic_string();
}

} // namespace

std::optional<SourceMap> SourceMap::load(const ContentFolders& folders,
                                         const std::string& storyId) {
    const std::string folder = "stories/" + storyId + "/";
    const auto mapPath = folders.find(folder + std::string(story::SOURCE_MAP_FILE));
    const auto text = mapPath ? story::readWholeFile(*mapPath) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    rapidjson::Document doc;
    doc.Parse(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("source") ||
        !doc["source"].IsString() || !doc.HasMember("files") || !doc["files"].IsObject()) {
        return std::nullopt;
    }
    SourceMap map;
    std::error_code error;
    map.sourcePath_ = fs::weakly_canonical(
        fs::absolute(mapPath->parent_path() / doc["source"].GetString(), error), error);
    if (error || !fs::is_regular_file(map.sourcePath_, error)) {
        return std::nullopt;
    }
    map.shownSource_ = shownPath(map.sourcePath_);
    for (const auto& entry : doc["files"].GetObject()) {
        const auto& facts = entry.value;
        if (!facts.IsObject() || !facts.HasMember("line") || !facts["line"].IsInt() ||
            !facts.HasMember("nodes") || !facts["nodes"].IsArray() || !facts.HasMember("hash") ||
            !facts["hash"].IsString()) {
            continue;
        }
        FileLines lines;
        lines.line = facts["line"].GetInt();
        for (const auto& node : facts["nodes"].GetArray()) {
            lines.nodes.push_back(node.IsInt() ? node.GetInt() : lines.line);
        }
        const std::string name = entry.name.GetString();
        const auto script = folders.find(folder + name);
        const auto bytes = script ? story::readWholeFile(*script) : std::nullopt;
        lines.current = bytes && story::fnv1a64Hex(*bytes) == facts["hash"].GetString();
        map.files_.emplace(name, std::move(lines));
    }
    return map;
}

std::optional<int> SourceMap::line(const std::string& file, int node) const {
    const auto found = files_.find(file);
    if (found == files_.end() || !found->second.current) {
        return std::nullopt;
    }
    const FileLines& lines = found->second;
    if (node >= 0 && node < static_cast<int>(lines.nodes.size())) {
        return lines.nodes[static_cast<std::size_t>(node)];
    }
    return lines.line;
}

std::optional<std::string> SourceMap::place(const std::string& file, int node) const {
    const auto at = line(file, node);
    if (!at) {
        return std::nullopt;
    }
    return shownSource_ + ":" + std::to_string(*at);
}

std::vector<std::string> SourceMap::files() const {
    std::vector<std::string> names;
    for (const auto& [name, lines] : files_) {
        names.push_back(name);
    }
    return names;
}

} // namespace velmora::storycheck
