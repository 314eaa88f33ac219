// Node kinds of a script file and the keys each kind reads. A node's "type" is
// compared byte for byte; any word but the three special ones is a text node.
#pragma once

#include <cstdint>
#include <string_view>

namespace story {

enum class NodeKind { Text, Image, Announcement, Choice };

// "choice", "announcement" and "image" name their kinds; everything else,
// "text" included, is shown as a message bubble.
NodeKind nodeKindOf(std::string_view type);
// The canonical "type" word of a kind ("text" for Text).
std::string_view typeWordOf(NodeKind kind);

// Which keys a kind reads (the rest of a node is ignored).
constexpr bool readsMessage(NodeKind kind) {
    return kind != NodeKind::Choice;
}
constexpr bool readsSpeaker(NodeKind kind) {
    return kind == NodeKind::Text || kind == NodeKind::Image;
}
constexpr bool readsLineValue(NodeKind kind) {
    return kind == NodeKind::Text;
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
