// What a screen reader is told about one node: its role, the name it speaks,
// its state, and whether it is modal (a dialog hides what lies under it). Nodes
// carry it beside the picture they draw; SemanticsTree collects it.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class SemanticsRole {
    None, // set explicitly: the node and everything under it stay out of the tree
    Button,
    Text,
    Message,
    Image,
    Heading,
    Dialog,
    Progress,
};

const char* semanticsRoleName(SemanticsRole role);

struct Semantics {
    SemanticsRole role = SemanticsRole::None;
    std::string label;
    // "on", "off", "selected", a percent such as "40%"; empty where there is none.
    std::string state;
    // Only dialogs are containers; every other role speaks for its whole subtree.
    bool modal = false;
    // Runs instead of a tap at the node's centre when the node is activated.
    std::function<void()> onActivate;

    bool isContainer() const { return role == SemanticsRole::Dialog; }
};

// Computed when the tree is built, so that a state that follows a setting or a
// label that follows the content is never stale.
using SemanticsProvider = std::function<Semantics()>;

} // namespace engine
