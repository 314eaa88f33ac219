// A file's bytes in one string: story scripts and sources, source maps, saves.
// The checker, the service and the app read their files through this.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace story {

// Nothing when the file cannot be opened; its bytes as they are otherwise.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

} // namespace story
