// The velmora-storycheck command: checks content folders and prints findings and
// summaries; with --against, what an update does to readers' places and reactions.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::storycheck {

constexpr int EXIT_CLEAN = 0;    // no errors (warnings and notes may be printed)
constexpr int EXIT_FINDINGS = 1; // at least one error
constexpr int EXIT_USAGE = 2;

// args are the command's arguments without the program name.
int runStorycheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace velmora::storycheck
