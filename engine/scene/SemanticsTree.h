// One frame's semantics tree: what a screen reader is given of the running
// scene. Built by walking the node tree in drawing order; a node speaks for its
// whole subtree unless it is a dialog, hidden and transparent nodes say
// nothing, and a modal dialog hides everything drawn before it (what lies
// under it). Ids number the nodes of this snapshot in reading order, 1 up; the
// screen itself is parent 0.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Semantics.h"

#include <string>
#include <vector>

namespace engine {

class Node;

struct SemanticsEntry {
    int id = 0;
    int parent = 0;
    Semantics semantics;
    // World (design) box, cut to the clipping ancestors where it is partly outside.
    Rect box;
    // The whole box, for bringing a clipped node into view.
    Rect fullBox;
    // False when a scroll view shows only part of it, or none (then box is the
    // whole box, where it would be).
    bool inView = true;
    WeakRef<Node> node;
};

class SemanticsTree {
public:
    // `screen`: the visible area in world units; what lies wholly outside it
    // (and outside every scroll view) is not on screen.
    static SemanticsTree build(Node* root, Rect screen);

    const std::vector<SemanticsEntry>& entries() const { return entries_; }
    const SemanticsEntry* find(const Node* node) const;
    const SemanticsEntry* byId(int id) const;
    // The buttons, in reading order: what Tab walks.
    std::vector<const SemanticsEntry*> buttons() const;
    // The largest scrolling view that is not hidden, or null.
    Node* scrollable() const { return scrollable_.unsafeGet(); }

    // {"nodes":[{"id","parent","role","label","state","x","y","w","h","focused"}],
    //  "scrollable":bool}; boxes in pixels of the frame, origin top left.
    std::string toJson(const AffineTransform& worldToPixel, const Node* focused) const;

private:
    struct Walk;
    std::vector<SemanticsEntry> entries_;
    WeakRef<Node> scrollable_;
};

} // namespace engine
