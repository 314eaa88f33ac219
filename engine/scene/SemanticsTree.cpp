#include "engine/scene/SemanticsTree.h"

#include "engine/base/Json.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

const char* semanticsRoleName(SemanticsRole role) {
    switch (role) {
    case SemanticsRole::None:
        return "none";
    case SemanticsRole::Button:
        return "button";
    case SemanticsRole::Text:
        return "text";
    case SemanticsRole::Message:
        return "message";
    case SemanticsRole::Image:
        return "image";
    case SemanticsRole::Heading:
        return "heading";
    case SemanticsRole::Dialog:
        return "dialog";
    case SemanticsRole::Progress:
        return "progress";
    }
    return "none";
}

struct SemanticsTree::Walk {
    SemanticsTree& tree;
    Rect screen;
    float scrollableArea = 0;
    // Raised each time a modal dialog clears the entries: a parent id taken
    // before it names an entry that is gone.
    int clears = 0;

    // `clip` is the box of the nearest clipping ancestor (a scroll view), or null.
    void visit(Node& node, int parent, const Rect* clip) {
        if (!node.isVisible()) {
            return;
        }
        Semantics semantics;
        bool described = node.semanticsOf(semantics);
        if (described && semantics.role == SemanticsRole::None) {
            return;
        }
        Rect full = node.worldBoundingBox();
        Rect box = full.intersection(clip ? clip->intersection(screen) : screen);
        bool shown = box.size.width > 0 && box.size.height > 0;
        if (described) {
            if (node.displayedOpacity() == 0 && !semantics.isContainer()) {
                return;
            }
            if (!shown) {
                // Scrolled out of its view: still there to be read or brought
                // into view. Anything else off the screen says nothing.
                if (clip && !semantics.isContainer() && full.size.width > 0) {
                    add(node, parent, std::move(semantics), full, full).inView = false;
                }
                return;
            }
            if (semantics.modal) {
                // Everything drawn before a modal dialog lies under it.
                tree.entries_.clear();
                ++clears;
                tree.scrollable_ = nullptr;
                scrollableArea = 0;
                parent = 0;
            }
            bool container = semantics.isContainer();
            SemanticsEntry& added = add(node, parent, std::move(semantics), box, full);
            added.inView = box == full;
            int id = added.id;
            if (!container) {
                return;
            }
            parent = id;
        }
        if (node.isScrollable() && shown) {
            float area = box.size.width * box.size.height;
            if (area > scrollableArea) {
                scrollableArea = area;
                tree.scrollable_ = &node;
            }
        }
        Rect childClip = clip ? full.intersection(*clip) : full;
        const Rect* nextClip = node.clipsChildren() ? &childClip : clip;
        const int clearsBefore = clears;
        for (const auto& child : node.children()) {
            visit(*child, parent, nextClip);
            if (clears != clearsBefore) {
                parent = 0; // what is drawn after the dialog sits on the screen
            }
        }
    }

    SemanticsEntry& add(Node& node, int parent, Semantics semantics, Rect box, Rect full) {
        SemanticsEntry entry;
        entry.id = static_cast<int>(tree.entries_.size()) + 1;
        entry.parent = parent;
        entry.semantics = std::move(semantics);
        entry.box = box;
        entry.fullBox = full;
        entry.node = &node;
        tree.entries_.push_back(std::move(entry));
        return tree.entries_.back();
    }
};

SemanticsTree SemanticsTree::build(Node* root, Rect screen) {
    SemanticsTree tree;
    if (!root) {
        return tree;
    }
    Walk walk{tree, screen};
    walk.visit(*root, 0, nullptr);
    return tree;
}

const SemanticsEntry* SemanticsTree::find(const Node* node) const {
    for (const auto& entry : entries_) {
        if (entry.node.unsafeGet() == node) {
            return &entry;
        }
    }
    return nullptr;
}

const SemanticsEntry* SemanticsTree::byId(int id) const {
    if (id < 1 || id > int(entries_.size())) {
        return nullptr;
    }
    return &entries_[std::size_t(id - 1)];
}

std::vector<const SemanticsEntry*> SemanticsTree::buttons() const {
    std::vector<const SemanticsEntry*> found;
    for (const auto& entry : entries_) {
        if (entry.semantics.role == SemanticsRole::Button) {
            found.push_back(&entry);
        }
    }
    return found;
}

std::string SemanticsTree::toJson(const AffineTransform& worldToPixel, const Node* focused) const {
    std::vector<std::string> nodes;
    nodes.reserve(entries_.size());
    for (const auto& entry : entries_) {
        Rect pixels = worldToPixel.applyToRect(entry.box);
        JsonObjectWriter out;
        out.addInt("id", entry.id)
            .addInt("parent", entry.parent)
            .addString("role", semanticsRoleName(entry.semantics.role))
            .addString("label", entry.semantics.label);
        if (!entry.semantics.state.empty()) {
            out.addString("state", entry.semantics.state);
        }
        out.addInt("x", std::lround(pixels.minX()))
            .addInt("y", std::lround(pixels.minY()))
            .addInt("w", std::lround(pixels.size.width))
            .addInt("h", std::lround(pixels.size.height));
        if (focused && entry.node.unsafeGet() == focused) {
            out.addBool("focused", true);
        }
        nodes.push_back(out.object());
    }
    JsonObjectWriter out;
    out.addRaw("nodes", jsonArray(nodes)).addBool("scrollable", scrollable() != nullptr);
    return out.object();
}

} // namespace engine
