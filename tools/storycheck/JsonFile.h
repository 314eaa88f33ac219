// Reads and parses one JSON file, turning I/O and syntax errors into findings.
#pragma once

#include "tools/storycheck/Finding.h"

#include <filesystem>
#include <optional>
#include <rapidjson/document.h>
#include <string>

namespace velmora::storycheck {

// Parses root / relative with RapidJSON's default (strict) flags, as the app
// does. On failure appends a finding and returns nothing.
std::optional<rapidjson::Document> loadJson(const std::filesystem::path& root,
                                            const std::string& relative, Findings& findings);

// A JSON string's whole text, NUL bytes included (GetString() would stop there).
inline std::string jsonText(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

} // namespace velmora::storycheck
