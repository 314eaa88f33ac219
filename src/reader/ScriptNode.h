// One decoded script node, in the shape the reader consumes it: type, message,
// speaker and line for bubbles, the two answers for a choice.
#pragma once

#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"

#include <string>
#include <string_view>

using story::NodeKind;

// What made a node unusable; the reader skips a node whose problem is not None.
enum class NodeProblem { None, NotAnObject, MissingType, MissingLineValue, BadCharacter };

using story::CHARACTER_COUNT;
using story::MAIN_CHARACTER;

struct ScriptNode {
    NodeKind kind = NodeKind::Text;
    NodeProblem problem = NodeProblem::None;
    std::string type; // as written; any unknown word is shown like "text"
    std::string message;
    int characterId = 0; // "id", always 0 to 5 (0 when the file's value was bad)
    std::string name;
    // A picture's "description", what a screen reader says of it; may be empty.
    std::string description;
    int lineValue = 0;
    std::string choiceTextA, choiceTextB, choiceFileA, choiceFileB;

    bool isValid() const { return problem == NodeProblem::None; }
    bool isMainCharacter() const { return characterId == MAIN_CHARACTER; }
};

// The format's own conversions (src/story), under the reader's names.
inline int parseLineValue(std::string_view text) {
    return story::lineValueOf(text);
}
using story::nodeKindOf;
