// Summary line formatting and the reading-time estimate.
#include "tools/storycheck/StorySummary.h"

#include <algorithm>
#include <cmath>

namespace velmora::storycheck {

double readingSeconds(int nodes, int words) {
    // Chat is read in bursts: about 200 words a minute, plus a second per tap.
    constexpr double WORDS_PER_SECOND = 200.0 / 60.0;
    return nodes * 1.0 + words / WORDS_PER_SECOND;
}

std::string counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string StorySummary::format() const {
    const int minutes = std::max(1, static_cast<int>(std::lround(longestReadSeconds / 60.0)));
    return storyId + ": " + counted(nodes, "node", "nodes") + " in " +
           counted(files, "file", "files") + ", " + counted(words, "word", "words") + ", " +
           counted(branchPoints, "branch point", "branch points") + ", " +
           counted(endings, "ending", "endings") + ", about " + std::to_string(minutes) +
           " min to read";
}

} // namespace velmora::storycheck
