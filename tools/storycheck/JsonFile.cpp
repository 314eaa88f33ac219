// JSON loading with line-numbered syntax errors.
#include "tools/storycheck/JsonFile.h"

#include "engine/base/JsonDepth.h"

#include <algorithm>
#include <fstream>
#include <rapidjson/error/en.h>
#include <sstream>

namespace velmora::storycheck {

namespace {

// RapidJSON's DOM parser recurses once per nesting level, so a hostile or broken
// file could exhaust the stack; scripts never nest deeper than two levels.
constexpr int MAX_DEPTH = 64;

} // namespace

std::optional<rapidjson::Document> loadJson(const std::filesystem::path& root,
                                            const std::string& relative, Findings& findings) {
    std::ifstream in(root / relative, std::ios::binary);
    if (!in) {
        findings.push_back({relative, -1, "file is missing or unreadable"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    if (!engine::jsonDepthWithin(body, MAX_DEPTH)) {
        findings.push_back(
            {relative, -1, "nested deeper than " + std::to_string(MAX_DEPTH) + " levels"});
        return std::nullopt;
    }
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError()) {
        const size_t offset = doc.GetErrorOffset();
        const int line =
            1 + static_cast<int>(std::count(body.begin(), body.begin() + offset, '\n'));
        findings.push_back({relative, -1,
                            std::string("invalid JSON at line ") + std::to_string(line) + ": " +
                                rapidjson::GetParseError_En(doc.GetParseError())});
        return std::nullopt;
    }
    return doc;
}

} // namespace velmora::storycheck
