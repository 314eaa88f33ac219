// Reads and parses one JSON file, turning I/O and syntax errors into findings.
#pragma once

#include "tools/storycheck/Finding.h"

#include <filesystem>
#include <optional>
#include <rapidjson/document.h>

namespace velmora::storycheck {

// Parses root / relative with RapidJSON's default (strict) flags, as the app
// does. On failure appends a finding and returns nothing.
std::optional<rapidjson::Document> loadJson(const std::filesystem::path& root,
                                            const std::string& relative, Findings& findings);

} // namespace velmora::storycheck
