// The content's own pages (web/: the terms and the advertising partners),
// which the app's web view draws with its labels: held to the fonts as
// messages are.
#pragma once

#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"

namespace velmora::storycheck {

void checkPages(const ContentFolders& folders, Findings& findings);

} // namespace velmora::storycheck
