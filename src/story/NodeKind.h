// Node kinds of a script file and the keys each kind reads, as one table. A
// node's "type" is compared byte for byte; any word no row names is a text node.
#pragma once

#include <cstdint>
#include <string_view>

namespace story {

enum class NodeKind { Text, Image, Announcement, Choice };

// What a kind's "message" holds.
enum class MessageUse {
    None,      // the kind has no message
    Text,      // text shown in the chat (emoji marks allowed, words counted)
    StoryFile, // the name of a picture file in the story folder
};

// One row of the format's kind table: the "type" word and the keys a node of
// the kind reads. The reader decodes and the checker checks a node by these
// rows alone, so a kind whose keys are those of the others is one row here.
struct KindRules {
    NodeKind kind;
    std::string_view typeWord;
    MessageUse message;
    bool readsSpeaker;   // "id" and "name"
    bool readsLineValue; // "lineValue", required
    bool readsAnswers;   // the two answers and branch files; the node must end its file
};

// The first row is the fallback: a "type" word no row names is a Text node.
inline constexpr KindRules KIND_TABLE[] = {
    {NodeKind::Text, "text", MessageUse::Text, true, true, false},
    {NodeKind::Image, "image", MessageUse::StoryFile, true, false, false},
    {NodeKind::Announcement, "announcement", MessageUse::Text, false, false, false},
    {NodeKind::Choice, "choice", MessageUse::None, false, false, true},
};

constexpr const KindRules& rulesOf(NodeKind kind) {
    for (const KindRules& rules : KIND_TABLE) {
        if (rules.kind == kind) {
            return rules;
        }
    }
    return KIND_TABLE[0];
}

// "choice", "announcement" and "image" name their kinds; everything else,
// "text" included, is shown as a message bubble.
NodeKind nodeKindOf(std::string_view type);
// The canonical "type" word of a kind ("text" for Text).
std::string_view typeWordOf(NodeKind kind);

// Which keys a kind reads (the rest of a node is ignored).
constexpr bool readsMessage(NodeKind kind) {
    return rulesOf(kind).message != MessageUse::None;
}
constexpr bool readsSpeaker(NodeKind kind) {
    return rulesOf(kind).readsSpeaker;
}
constexpr bool readsLineValue(NodeKind kind) {
    return rulesOf(kind).readsLineValue;
}

// Node keys, as written in script files.
namespace key {
inline constexpr std::string_view TYPE = "type";
inline constexpr std::string_view MESSAGE = "message";
inline constexpr std::string_view ID = "id";
inline constexpr std::string_view NAME = "name";
inline constexpr std::string_view LINE_VALUE = "lineValue";
inline constexpr std::string_view CHOICE_TEXT_A = "choicetextA";
inline constexpr std::string_view CHOICE_TEXT_B = "choicetextB";
inline constexpr std::string_view CHOICE_FILE_A = "choicefileA";
inline constexpr std::string_view CHOICE_FILE_B = "choicefileB";
} // namespace key

// The cast: "id" 0 to 5; 1 is the reader's own character (right-hand side).
inline constexpr int CHARACTER_COUNT = 6;
inline constexpr int MAIN_CHARACTER = 1;

constexpr bool isCharacterId(std::int64_t id) {
    return id >= 0 && id < CHARACTER_COUNT;
}

} // namespace story
