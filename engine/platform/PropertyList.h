// XML property lists (plist 1.0) on pugixml: save files, reaction files, settings
// and sprite-sheet descriptions. Reading is bounded in size and depth.
#pragma once

#include "engine/platform/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Larger documents or deeper nesting are refused rather than parsed.
// Our largest files (settings, sheets) stay far below it; a crafted document at
// the limit still parses in a fraction of a second.
inline constexpr std::size_t PROPERTY_LIST_MAX_BYTES = 4 * 1024 * 1024;
inline constexpr int PROPERTY_LIST_MAX_DEPTH = 256;

// <data> and <date> come back as strings (their text); nullopt for anything that
// is not a well-formed plist within the limits above.
std::optional<Value> parsePropertyList(std::string_view xml);
// Null values have no plist form and are left out of arrays and dictionaries.
std::string writePropertyList(const Value& value);

std::optional<Value> readPropertyListFile(const std::string& path);
// Replaces the file atomically (FileSystem::writeAtomically).
bool writePropertyListFile(const std::string& path, const Value& value);

} // namespace engine
