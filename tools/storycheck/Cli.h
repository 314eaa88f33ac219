// The velmora-storycheck command: checks content folders and prints findings and summaries.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::storycheck {

constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_FINDINGS = 1;
constexpr int EXIT_USAGE = 2;

// args are the command's arguments without the program name.
int runStorycheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace velmora::storycheck
