// Where a story's files live: the story list, the first script file, branch
// files named by choices, and the cover and icon; and which branch file names a
// story may use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace story {

inline constexpr std::string_view STORY_LIST_PATH = "stories/list.json";
inline constexpr std::string_view FIRST_SCRIPT_FILE = "story.json";
inline constexpr std::string_view COVER_FILE = "grid.png";
inline constexpr std::string_view ICON_FILE = "icon.png";

// A file name that stays inside its story folder and names the same file on
// every platform: not empty, no NUL (the file calls stop there), not absolute,
// no backslash, no empty, "." or ".." part. Branch files and pictures follow it.
bool isValidStoryFileName(std::string_view name);

// "stories/" + id + "/" + file, or nothing when the id or the file name breaks
// its rule.
std::optional<std::string> storyFilePath(std::string_view storyId, std::string_view file);

} // namespace story
