// Figures the checker reports for one story, for authors balancing length and branches.
#pragma once

#include <string>

namespace velmora::storycheck {

// "1 ending", "2 endings".
std::string counted(int count, const char* one, const char* many);

struct StorySummary {
    std::string storyId;
    int files = 0;                 // script files reachable from story.json
    int nodes = 0;                 // nodes in those files
    int words = 0;                 // words in messages and announcements
    int branchPoints = 0;          // choice nodes
    int endings = 0;               // reachable files that do not end in a choice
    double longestReadSeconds = 0; // the longest path from story.json to an ending

    std::string format() const;
};

// Reading time of a path: a tap and a glance per node plus reading its words.
double readingSeconds(int nodes, int words);

} // namespace velmora::storycheck
