// --against: what publishing the checked content over an older version does to
// readers. Saved places are re-anchored by line value exactly as the reader does
// it; reactions are keyed by line value. Every line whose places move, every
// place that falls back to a bare node number, every reaction no line carries
// any more and every line value that now carries another text becomes a notice.
#pragma once

#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"

#include <string>
#include <vector>

namespace velmora::storycheck {

// Compares the stories listed in both versions; notices name the new version's
// files (the old one's for what is gone).
void compareVersions(const ContentFolders& older, const ContentFolders& newer,
                     const std::vector<std::string>& storyIds, Findings& findings);

} // namespace velmora::storycheck
