// One problem (or, with --against, one consequence of an update) the story
// checker found: "FILE:NODE: message" as text, one JSON object with --json.
#pragma once

#include <string>
#include <vector>

namespace velmora::storycheck {

// Errors are faults the reader meets; warnings are files or lines that do no
// harm but are almost certainly not what the author meant; notices describe
// what an update does to readers' saved places and reactions.
enum class Severity { Error, Warning, Notice };

struct Finding {
    std::string file; // the file as the author finds it, e.g. "stories/x/story.json"
    int node = -1;    // index in the file's root array; -1 for the file as a whole
    std::string message;
    Severity severity = Severity::Error;

    // "FILE:NODE: message", with "warning: " or "notice: " before the message.
    std::string format() const;
    // {"file": ..., "node": N or null, "severity": "error", "message": ...}
    std::string toJson() const;
};

using Findings = std::vector<Finding>;

const char* severityName(Severity severity);

} // namespace velmora::storycheck
