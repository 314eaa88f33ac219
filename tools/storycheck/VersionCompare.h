// --against: what publishing the checked content over an older version does to
// readers. Reactions are keyed by line value and saved places are re-anchored
// by it, as the reader does; a line is followed across the versions by its
// value and its text. Lines that only stand later or earlier are notes; a line
// whose value changed (places and reactions would move to other words), one
// that is gone, and a file no longer reached are warnings that count as moves,
// each with the "[N]" pin that keeps it; a line reworded under its value is a
// warning that moves nothing. Findings cite .story lines where a source map
// covers the file.
#pragma once

#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"

#include <string>
#include <vector>

namespace velmora::storycheck {

// Compares the stories listed in both versions and returns how many lines (or
// files) would move readers' saved places or reactions.
int compareVersions(const ContentFolders& older, const ContentFolders& newer,
                    const std::vector<std::string>& storyIds, Findings& findings);

} // namespace velmora::storycheck
