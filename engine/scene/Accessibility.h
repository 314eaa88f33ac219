// The director's share of accessibility: the semantics set on nodes, the
// keyboard focus and its ring, announcements, and the tree handed to a screen
// reader once per frame in which it changed. Nothing here runs, draws or
// changes anything until a screen reader listens or a key moves the focus.
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Semantics.h"
#include "engine/scene/SemanticsTree.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Renderer;

class Accessibility {
public:
    using TreeListener = std::function<void(const std::string& json)>;
    using AnnouncementListener = std::function<void(const std::string& text)>;
    static constexpr float RING_WIDTH = 4;

    // ---- Semantics kept beside the nodes
    void setProvider(const Node* node, SemanticsProvider provider);
    void forget(const Node* node);
    const SemanticsProvider* providerFor(const Node* node) const;

    // The tree of the running scene as it is now.
    SemanticsTree currentTree() const;

    // ---- A screen reader
    // Set while one is on (null turns it off): given the tree (SemanticsTree's
    // JSON) at the end of each frame in which it changed, and once at once.
    // Frames with nothing to redraw are not looked at.
    void setTreeListener(TreeListener listener);
    bool screenReaderOn() const { return static_cast<bool>(treeListener_); }
    void setAnnouncementListener(AnnouncementListener listener) {
        announcementListener_ = std::move(listener);
    }
    // A text spoken without moving the reader's place (a new message).
    void announce(const std::string& text);
    // The director calls this after each frame's step.
    void endFrame();

    // ---- Keyboard focus and the screen reader's actions
    // The focused node while it is alive; the ring is drawn around it.
    Node* focusedNode() const { return focused_.unsafeGet(); }
    // Tab and Shift+Tab: the next or previous button of the tree, wrapping;
    // false when there is none.
    bool moveFocus(bool backwards);
    // Enter or Space on the focused node; false when nothing in the tree has the focus.
    bool activateFocused();
    // The screen reader's "activate node N", N from the last tree given.
    bool activate(int id);
    // The focused node's scrolling view, else the screen's largest.
    bool scroll(Node::ScrollStep step);
    void drawFocusRing(Renderer& renderer) const;

    // A released key from the keyboard: Tab and Shift+Tab move the focus,
    // Enter and Space activate the focused button; everything else goes to the
    // listeners, and a scroll key none of them claimed scrolls.
    void keyReleased(KeyCode key);

private:
    bool activateEntry(const SemanticsEntry& entry);
    void bringIntoView(const SemanticsEntry& entry);
    std::string treeJson() const;

    std::unordered_map<const Node*, SemanticsProvider> providers_;
    WeakRef<Node> focused_;
    TreeListener treeListener_;
    AnnouncementListener announcementListener_;
    std::string lastTree_;
};

} // namespace engine
