// The stories of the content folders and the line values of their text nodes: what
// the service takes votes for when it runs with --content. Folders are searched in
// order, file by file, as the app does: the first folder holding a file wins.
#pragma once

#include "services/reactions/VoteAdmission.h"

#include <string>
#include <variant>
#include <vector>

namespace reactions {

// A story is a folder stories/ID holding story.json in any of the folders; its files
// are story.json and the branch files its choices name, followed from there. An
// error names the folder or file that could not be read.
std::variant<StoryLineSet, std::string> readContentLines(const std::vector<std::string>& dirs);

} // namespace reactions
