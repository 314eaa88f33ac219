// One problem (or, with --against, one consequence of an update) the story
// checker found: "PLACE: error: message" as text, one JSON object with --json.
// PLACE is the .story line where the story's source map covers the file, else
// the JSON place "FILE:NODE".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora::storycheck {

// Errors are faults the reader meets; warnings are files or lines that do no
// harm but are almost certainly not what the author meant; notes describe
// what an update does to readers' saved places and reactions.
enum class Severity { Error, Warning, Note };

struct Finding {
    Finding() = default;
    Finding(std::string file, int node, std::string message, Severity severity = Severity::Error)
        : file(std::move(file)), node(node), message(std::move(message)), severity(severity) {}

    std::string file; // the file as the author finds it, e.g. "stories/x/story.json"
    int node = -1;    // index in the file's root array; -1 for the file as a whole
    std::string message;
    Severity severity = Severity::Error;
    std::string source; // the .story file it came from, where a source map says so
    int sourceLine = 0;

    // The place, then "error: ", "warning: " or "note: ", then the message.
    std::string format() const;
    // {"file": ..., "node": N or null, "severity": "error", "message": ...}, with
    // "source" and "line" where the finding has a source line.
    std::string toJson() const;
};

using Findings = std::vector<Finding>;

const char* severityName(Severity severity);

} // namespace velmora::storycheck
