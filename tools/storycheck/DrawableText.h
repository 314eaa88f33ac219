// The check on every text the reader draws (messages, announcements, speaker
// names, answers) that concerns the fonts rather than the format: characters no
// face of the app's font chain can draw show as boxes.
#pragma once

#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"

#include <string>
#include <string_view>

namespace velmora::storycheck {

// Appends a finding for `text` at `file`:`node` when the fonts lack some of its
// characters. Emoji marks ("{name}") are pictures, not characters, and are left
// out by the caller.
void checkDrawable(const ContentFolders& folders, const std::string& file, int node,
                   std::string_view text, Findings& findings);

} // namespace velmora::storycheck
