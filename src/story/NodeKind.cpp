// Node kind lookup.
#include "src/story/NodeKind.h"

namespace story {

NodeKind nodeKindOf(std::string_view type) {
    if (type == "choice") {
        return NodeKind::Choice;
    }
    if (type == "announcement") {
        return NodeKind::Announcement;
    }
    if (type == "image") {
        return NodeKind::Image;
    }
    return NodeKind::Text;
}

std::string_view typeWordOf(NodeKind kind) {
    switch (kind) {
    case NodeKind::Choice:
        return "choice";
    case NodeKind::Announcement:
        return "announcement";
    case NodeKind::Image:
        return "image";
    case NodeKind::Text:
        break;
    }
    return "text";
}

} // namespace story
