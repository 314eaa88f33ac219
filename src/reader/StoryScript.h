// One script file of a story held as a RapidJSON document and read in place,
// node by node. The reader keeps exactly one of these; loading replaces it.
#pragma once

#include "src/reader/ScriptNode.h"

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>

// Why a load gave no usable document. The reader treats anything but Ok as a
// file it could not read to its end, so it never records a completion for it.
enum class ScriptLoadStatus { Ok, UnsafeId, Missing, Unparsable, NotArray };

class StoryScript {
public:
    StoryScript() { doc_.SetArray(); }

    // "stories/" + id + "/" + file, or nothing when the id or the file name breaks
    // the format's rule (a load then reports UnsafeId).
    static std::optional<std::string> scriptPath(std::string_view storyId, std::string_view file);
    // True when the id is safe and "stories/ID/story.json" exists in the content.
    static bool storyExists(std::string_view storyId);

    // Reads "stories/ID/FILE" through the content search paths and replaces the
    // document. On failure the script is empty (no nodes) and status() says why.
    ScriptLoadStatus load(std::string_view storyId, std::string_view file);
    // Replaces the document with the parsed `text` (the load step without the file).
    ScriptLoadStatus loadFromText(std::string_view text);

    ScriptLoadStatus status() const { return status_; }
    bool isReadable() const { return status_ == ScriptLoadStatus::Ok; }
    int nodeCount() const;
    // The last node's "type" is exactly "choice"; false for an empty file.
    bool endsWithChoice() const { return endsWithChoice_; }

    // Node `index` decoded for display; an index outside the file gives a node
    // marked NotAnObject, so a caller never reads outside the document.
    ScriptNode node(int index) const;
    // The parsed file itself, for readers that need more than the decoded nodes;
    // always an array (empty after a failed load).
    const rapidjson::Document& document() const { return doc_; }
    // The node's "type" string, empty when absent or not a string.
    std::string_view nodeType(int index) const;
    // Byte length of the node's "message", 0 when absent (automatic play pacing).
    std::size_t messageLength(int index) const;

private:
    const rapidjson::Value* nodeValue(int index) const;

    rapidjson::Document doc_;
    ScriptLoadStatus status_ = ScriptLoadStatus::Missing;
    bool endsWithChoice_ = false;
};
