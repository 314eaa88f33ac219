// Story ids arrive from the story list and from deep links; the format's rule
// (src/story/StoryId.h) decides which of them may name a folder or a save file.
#pragma once

#include "src/story/StoryId.h"

#include <string_view>

inline bool isSafeStoryId(std::string_view id) {
    return story::isValidStoryId(id);
}
