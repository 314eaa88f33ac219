// One problem the story checker found, reported as "FILE:NODE: message".
#pragma once

#include <string>
#include <vector>

namespace velmora::storycheck {

struct Finding {
    std::string file; // relative to the content folder, e.g. "stories/x/story.json"
    int node = -1;    // index in the file's root array; -1 for the file as a whole
    std::string message;

    std::string format() const {
        return file + ":" + (node < 0 ? std::string("-") : std::to_string(node)) + ": " + message;
    }
};

using Findings = std::vector<Finding>;

} // namespace velmora::storycheck
