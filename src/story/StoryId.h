// The story id rule: which names may stand for a story in the story list, a deep
// link, a save file name or a vote sent to the reaction service.
#pragma once

#include <cstddef>
#include <string_view>

namespace story {

inline constexpr std::size_t MAX_STORY_ID_LENGTH = 64;

// 1 to 64 ASCII letters, digits, '_' or '-': nothing that can climb out of
// "stories/" or "save/", change what a path means, or need escaping in JSON.
bool isValidStoryId(std::string_view id);

} // namespace story
