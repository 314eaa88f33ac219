// Story ids arrive from the story list and from deep links; this decides which of
// them may name a folder or a save file.
#pragma once

#include <string_view>

// 1 to 64 ASCII letters, digits, '_' or '-': nothing that can climb out of
// "stories/" or "save/" or change what a path means.
bool isSafeStoryId(std::string_view id);
