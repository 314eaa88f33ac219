// Checks stories/list.json: entries, their keys, story ids, covers, the tag count,
// and that the fonts draw every title, author and tag.
#pragma once

#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"

#include <string>
#include <vector>

namespace velmora::storycheck {

// The tag palette hands out 16 colours; a 17th tag would have none of its own.
constexpr int MAX_TAGS = 16;

// Appends the list's findings and returns the ids of the stories whose folders
// can be checked (well-formed, unique ids), in list order.
std::vector<std::string> checkStoryList(const ContentFolders& folders, Findings& findings);

// The ids of the list's well-formed entries, without findings (the --against
// side reads the old list this way).
std::vector<std::string> listedStories(const ContentFolders& folders);

} // namespace velmora::storycheck
