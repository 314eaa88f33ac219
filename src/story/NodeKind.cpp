// Node kind lookup through the kind table; the type word is compared byte for byte.
#include "src/story/NodeKind.h"

namespace story {

NodeKind nodeKindOf(std::string_view type) {
    for (const KindRules& rules : KIND_TABLE) {
        if (rules.typeWord == type) {
            return rules.kind;
        }
    }
    return KIND_TABLE[0].kind;
}

std::string_view typeWordOf(NodeKind kind) {
    return rulesOf(kind).typeWord;
}

} // namespace story
