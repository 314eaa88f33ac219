// One decoded script node, in the shape the reader consumes it: type, message,
// speaker and line for bubbles, the two answers for a choice.
#pragma once

#include <string>
#include <string_view>

enum class NodeKind { Text, Image, Announcement, Choice };

// What made a node unusable; the reader skips a node whose problem is not None.
enum class NodeProblem { None, NotAnObject, MissingType, MissingLineValue, BadCharacter };

inline constexpr int CHARACTER_COUNT = 6;
inline constexpr int MAIN_CHARACTER = 1;

struct ScriptNode {
    NodeKind kind = NodeKind::Text;
    NodeProblem problem = NodeProblem::None;
    std::string type; // as written; any unknown word is shown like "text"
    std::string message;
    int characterId = 0; // "id", always 0 to 5 (0 when the file's value was bad)
    std::string name;
    int lineValue = 0;
    std::string choiceTextA, choiceTextB, choiceFileA, choiceFileB;

    bool isValid() const { return problem == NodeProblem::None; }
    bool isMainCharacter() const { return characterId == MAIN_CHARACTER; }
};

// "lineValue" as a decimal integer: leading blanks and one sign, digits up to the
// first other character, 0 without leading digits; saturates at the int range.
int parseLineValue(std::string_view text);

NodeKind nodeKindOf(std::string_view type);
