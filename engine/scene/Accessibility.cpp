#include "engine/scene/Accessibility.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

Rect screenRect() {
    return Rect({0, 0}, Director::instance().visibleSize());
}

AffineTransform worldToPixel() {
    Director& director = Director::instance();
    if (View* view = director.view()) {
        return view->designToPixel();
    }
    return AffineTransform{1, 0, 0, -1, 0, director.designSize().height};
}

bool shownOnStage(const Node& node) {
    if (!node.isRunning()) {
        return false;
    }
    for (const Node* at = &node; at; at = at->parent()) {
        if (!at->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace

void Accessibility::setProvider(const Node* node, SemanticsProvider provider) {
    providers_[node] = std::move(provider);
}

void Accessibility::forget(const Node* node) {
    providers_.erase(node);
}

const SemanticsProvider* Accessibility::providerFor(const Node* node) const {
    auto found = providers_.find(node);
    return found == providers_.end() ? nullptr : &found->second;
}

SemanticsTree Accessibility::currentTree() const {
    return SemanticsTree::build(Director::instance().runningScene(), screenRect());
}

std::string Accessibility::treeJson() const {
    return currentTree().toJson(worldToPixel(), focusedNode());
}

void Accessibility::setTreeListener(TreeListener listener) {
    treeListener_ = std::move(listener);
    lastTree_.clear();
    if (treeListener_) {
        lastTree_ = treeJson();
        treeListener_(lastTree_);
    }
}

void Accessibility::announce(const std::string& text) {
    if (announcementListener_ && !text.empty()) {
        announcementListener_(text);
    }
}

void Accessibility::endFrame() {
    // Whatever a screen reader is told shows on the screen too, so a frame that
    // leaves nothing to draw (the dirty flag the draw clears) changes no tree.
    if (!treeListener_ || !Director::instance().needsRedraw()) {
        return;
    }
    std::string json = treeJson();
    if (json != lastTree_) {
        lastTree_ = std::move(json);
        treeListener_(lastTree_);
    }
}

bool Accessibility::moveFocus(bool backwards) {
    SemanticsTree tree = currentTree();
    std::vector<const SemanticsEntry*> buttons = tree.buttons();
    if (buttons.empty()) {
        return false;
    }
    const Node* current = focusedNode();
    auto at = std::find_if(buttons.begin(), buttons.end(), [current](const SemanticsEntry* entry) {
        return entry->node.unsafeGet() == current;
    });
    std::size_t count = buttons.size();
    std::size_t next = 0;
    if (at == buttons.end()) {
        next = backwards ? count - 1 : 0;
    } else {
        std::size_t index = std::size_t(at - buttons.begin());
        next = backwards ? (index + count - 1) % count : (index + 1) % count;
    }
    focused_ = buttons[next]->node;
    bringIntoView(*buttons[next]);
    Director::instance().markDirty();
    return true;
}

bool Accessibility::activateFocused() {
    const Node* current = focusedNode();
    if (!current) {
        return false;
    }
    SemanticsTree tree = currentTree();
    const SemanticsEntry* entry = tree.find(current);
    if (!entry || entry->semantics.role != SemanticsRole::Button) {
        return false;
    }
    return activateEntry(*entry);
}

bool Accessibility::activate(int id) {
    SemanticsTree tree = currentTree();
    const SemanticsEntry* entry = tree.byId(id);
    return entry && activateEntry(*entry);
}

bool Accessibility::activateEntry(const SemanticsEntry& entry) {
    if (entry.semantics.onActivate) {
        auto activated = entry.semantics.onActivate;
        activated();
        return true;
    }
    Ref<Node> node = entry.node.lock();
    if (!node) {
        return false;
    }
    Rect box = entry.box;
    if (!entry.inView) {
        bringIntoView(entry);
        SemanticsTree moved = currentTree();
        if (const SemanticsEntry* now = moved.find(node.get())) {
            box = now->box;
        }
    }
    // A tap at the centre of what shows of it: whatever a finger there would
    // start (a button, a card in a scrolling list) starts the same way.
    Vec2 centre(box.midX(), box.midY());
    EventDispatcher& events = Director::instance().eventDispatcher();
    events.dispatchTouchBegan(centre);
    events.dispatchTouchEnded(centre);
    return true;
}

void Accessibility::bringIntoView(const SemanticsEntry& entry) {
    if (entry.inView) {
        return;
    }
    Node* node = entry.node.unsafeGet();
    for (Node* at = node ? node->parent() : nullptr; at; at = at->parent()) {
        if (at->isScrollable()) {
            at->scrollToShow(entry.fullBox);
        }
    }
}

bool Accessibility::scroll(Node::ScrollStep step) {
    SemanticsTree tree = currentTree();
    // A focused node under a dialog is out of the tree: its view stays put.
    Node* focused = focusedNode();
    for (Node* at = tree.find(focused) ? focused : nullptr; at; at = at->parent()) {
        if (at->isScrollable() && shownOnStage(*at)) {
            return at->scrollByStep(step);
        }
    }
    Node* view = tree.scrollable();
    return view && view->scrollByStep(step);
}

void Accessibility::keyReleased(KeyCode key) {
    Director& director = Director::instance();
    if (director.isInputBlocked()) {
        return;
    }
    switch (key) {
    case KeyCode::Tab:
    case KeyCode::BackTab:
        moveFocus(key == KeyCode::BackTab);
        return;
    case KeyCode::Enter:
    case KeyCode::Space:
        if (activateFocused()) {
            return;
        }
        break;
    default:
        break;
    }
    if (director.eventDispatcher().dispatchKeyReleased(key)) {
        return;
    }
    switch (key) {
    case KeyCode::Up:
        scroll(Node::ScrollStep::LineBack);
        break;
    case KeyCode::Down:
        scroll(Node::ScrollStep::LineForward);
        break;
    case KeyCode::PageUp:
        scroll(Node::ScrollStep::PageBack);
        break;
    case KeyCode::PageDown:
        scroll(Node::ScrollStep::PageForward);
        break;
    case KeyCode::Home:
        scroll(Node::ScrollStep::Start);
        break;
    case KeyCode::End:
        scroll(Node::ScrollStep::End);
        break;
    default:
        break;
    }
}

void Accessibility::drawFocusRing(Renderer& renderer) const {
    Node* node = focusedNode();
    if (!node || !shownOnStage(*node)) {
        return;
    }
    Rect box = node->worldBoundingBox().intersection(screenRect());
    if (box.size.width <= 0 || box.size.height <= 0) {
        return;
    }
    float w = RING_WIDTH;
    float x0 = box.minX() - w;
    float y0 = box.minY() - w;
    float x1 = box.maxX() + w;
    float y1 = box.maxY() + w;
    // Dark under light, so the ring shows on pale and on dark screens alike.
    const Color4B outer(20, 20, 20, 255);
    const Color4B inner(255, 196, 0, 255);
    auto frame = [&](float inset, Color4B colour) {
        float a0 = x0 + inset, b0 = y0 + inset, a1 = x1 - inset, b1 = y1 - inset;
        float t = w / 2;
        const AffineTransform id = AffineTransform::identity();
        renderer.fillRect(id, Rect(a0, b0, a1 - a0, t), colour);
        renderer.fillRect(id, Rect(a0, b1 - t, a1 - a0, t), colour);
        renderer.fillRect(id, Rect(a0, b0 + t, t, b1 - b0 - 2 * t), colour);
        renderer.fillRect(id, Rect(a1 - t, b0 + t, t, b1 - b0 - 2 * t), colour);
    };
    frame(0, outer);
    frame(w / 2, inner);
}

} // namespace engine
