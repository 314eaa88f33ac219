// Node kinds of a script file and the keys each kind reads, as one table made
// from the list in NodeKindList.h. A node's "type" is compared byte for byte;
// any word no row names is a text node.
#pragma once

#include "src/story/NodeKindList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace story {

#define VELMORA_KIND_ENUM(kind, word, keys, readerRow) kind,
enum class NodeKind { VELMORA_NODE_KINDS(VELMORA_KIND_ENUM) };
#undef VELMORA_KIND_ENUM

// What a kind's "message" holds.
enum class MessageUse {
    None,      // the kind has no message
    Text,      // text shown in the chat (emoji marks allowed, words counted)
    StoryFile, // the name of a picture file in the story folder
};

// The keys a kind reads, for the list's third column.
inline constexpr unsigned READS_TEXT = 1u << 0;    // "message" as text
inline constexpr unsigned READS_FILE = 1u << 1;    // "message" as a picture file
inline constexpr unsigned READS_SPEAKER = 1u << 2; // "id" and "name"
inline constexpr unsigned READS_LINE = 1u << 3;    // "lineValue", required
inline constexpr unsigned READS_ANSWERS = 1u << 4; // the two answers; ends its file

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

constexpr KindRules kindRules(NodeKind kind, std::string_view word, unsigned keys) {
    MessageUse message = (keys & READS_FILE)   ? MessageUse::StoryFile
                         : (keys & READS_TEXT) ? MessageUse::Text
                                               : MessageUse::None;
    return {kind,
            word,
            message,
            (keys & READS_SPEAKER) != 0,
            (keys & READS_LINE) != 0,
            (keys & READS_ANSWERS) != 0};
}

// One row per kind, in the enum's order. The first row is the fallback: a
// "type" word no row names is a Text node.
#define VELMORA_KIND_RULES(kind, word, keys, readerRow) kindRules(NodeKind::kind, word, keys),
inline constexpr KindRules KIND_TABLE[] = {VELMORA_NODE_KINDS(VELMORA_KIND_RULES)};
#undef VELMORA_KIND_RULES
inline constexpr std::size_t KIND_COUNT = std::size(KIND_TABLE);

// A list row may not take its message both as text and as a file, nor reuse
// another row's "type" word.
#define VELMORA_KIND_KEYS(kind, word, keys, readerRow) keys,
inline constexpr unsigned KIND_KEYS[] = {VELMORA_NODE_KINDS(VELMORA_KIND_KEYS)};
#undef VELMORA_KIND_KEYS
constexpr bool kindListIsSound() {
    for (std::size_t i = 0; i < KIND_COUNT; ++i) {
        if ((KIND_KEYS[i] & READS_TEXT) && (KIND_KEYS[i] & READS_FILE)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (KIND_TABLE[j].typeWord == KIND_TABLE[i].typeWord) {
                return false;
            }
        }
    }
    return KIND_COUNT > 0 && KIND_TABLE[0].kind == NodeKind::Text;
}
static_assert(kindListIsSound(), "NodeKindList.h: a row reads its message twice, repeats a "
                                 "\"type\" word, or Text is not the first row");

constexpr const KindRules& rulesOf(NodeKind kind) {
    auto index = static_cast<std::size_t>(kind);
    return index < KIND_COUNT ? KIND_TABLE[index] : KIND_TABLE[0];
}

// The kind whose row has this "type" word; a word no row names is Text, shown
// as a message bubble.
NodeKind nodeKindOf(std::string_view type);
// The canonical "type" word of a kind ("text" for Text).
std::string_view typeWordOf(NodeKind kind);

// Whether a kind reads "lineValue" (the other keys it reads are in its rules).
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
// What a picture message shows, for the screen reader.
inline constexpr std::string_view DESCRIPTION = "description";
} // namespace key

// The cast: "id" 0 to 5; 1 is the reader's own character (right-hand side).
inline constexpr int CHARACTER_COUNT = 6;
inline constexpr int MAIN_CHARACTER = 1;

constexpr bool isCharacterId(std::int64_t id) {
    return id >= 0 && id < CHARACTER_COUNT;
}

} // namespace story
