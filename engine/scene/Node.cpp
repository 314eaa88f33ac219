#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Does nothing while no director exists, so nodes can be built and changed without one.
void markFrameDirty() {
    if (Director* director = Director::existing()) {
        director->markDirty();
    }
}

// Scales one 0 to 255 value by another, rounding down: 128 under 128 is 16384 / 255, which gives
// 64. A parent at 255 leaves the value unchanged.
uint8_t cascade(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(unsigned(own) * unsigned(parent) / 255u);
}

Color3B cascade(Color3B own, Color3B parent) {
    return {cascade(own.r, parent.r), cascade(own.g, parent.g), cascade(own.b, parent.b)};
}

} // namespace

Node::Node() = default;

// One shared empty list lets children() return a reference even for a node that has no list of its
// own.
const std::vector<Ref<Node>>& Node::noChildren() {
    static const std::vector<Ref<Node>> none;
    return none;
}

Node::~Node() {
    for (auto& child : children()) {
        child->parent_ = nullptr;
    }
    if (Director* director = Director::existing()) {
        director->scheduler().unscheduleAll(this);
        if (usedActions_) {
            director->actionRunner().removeAll(this);
        }
        if (usedListeners_) {
            director->eventDispatcher().removeListenersForNode(this, false);
        }
        if (usedSemantics_) {
            director->accessibility().forget(this);
        }
    }
}

Ref<Node> Node::create() {
    auto node = makeRef<Node>();
    return node->init() ? node : nullptr;
}

// ---- Tree

void Node::addChild(Ref<Node> child) {
    if (child) {
        // Read before the move: arguments are evaluated in no fixed order, so reading the z inside
        // the call could find child already emptied.
        int z = child->localZOrder_;
        addChild(std::move(child), z);
    }
}

void Node::addChild(Ref<Node> child, int localZOrder) {
    assert(child && "addChild: null child");
    assert(!child->parent_ && "addChild: already has a parent");
    assert(child.get() != this && "addChild: a node cannot be its own child");
    // Where asserts are compiled out, a refused child is ignored and the tree stays as it was.
    if (!child || child->parent_ || child.get() == this) {
        return;
    }
    // The Ref is moved into the list below, so the remaining steps use this plain pointer.
    Node* added = child.get();
    added->parent_ = this;
    added->localZOrder_ = localZOrder;
    insertChild(std::move(child), localZOrder);
    added->noteGeometryChanged();
    markFrameDirty();
    // Entering comes last, so an onEnter override finds the node linked and in its parent's list.
    // Under a parent that is off stage, the child enters later, from the parent's own onEnter.
    if (running_) {
        added->onEnter();
    }
}

void Node::addChild(Ref<Node> child, int localZOrder, int tag) {
    if (child) {
        // Set before adding, since adding may run onEnter, which can then already see the tag.
        child->setTag(tag);
        addChild(std::move(child), localZOrder);
    }
}

void Node::addChild(Ref<Node> child, int localZOrder, std::string_view name) {
    if (child) {
        child->setName(name);
        addChild(std::move(child), localZOrder);
    }
}

void Node::reserveChildren(std::size_t count) {
    if (!children_) {
        children_ = std::make_unique<std::vector<Ref<Node>>>();
    }
    children_->reserve(count);
}

// Only places the child in the list. Callers set the child's localZOrder_ to the same z
// beforehand, because later insertions compare the stored values and need the list sorted.
void Node::insertChild(Ref<Node> child, int z) {
    if (!children_) {
        children_ = std::make_unique<std::vector<Ref<Node>>>();
    }
    // After every child of the same z: equal z keeps order of insertion.
    std::vector<Ref<Node>>& children = *children_;
    if (children.empty() || children.back()->localZOrder_ <= z) {
        children.push_back(std::move(child)); // the common case: a chat's column grows at its end
        return;
    }
    // Finds the first child with a greater z: inserting 0 into z values 0, 0, 5 puts the child at
    // index 2, just before the 5.
    auto at =
        std::upper_bound(children.begin(), children.end(), z,
                         [](int value, const Ref<Node>& c) { return value < c->localZOrder_; });
    children.insert(at, std::move(child));
}

// Looks at direct children only; a null pointer or a node from elsewhere matches nothing and
// changes nothing.
void Node::removeChild(Node* child, bool cleanup) {
    const std::vector<Ref<Node>>& children = this->children();
    auto found = std::find_if(children.begin(), children.end(),
                              [&](const Ref<Node>& c) { return c.get() == child; });
    if (found != children.end()) {
        detachChild(static_cast<std::size_t>(found - children.begin()), cleanup);
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // This Ref keeps the child alive after it is erased from the list, for the steps that follow.
    // The index must be valid, which removeChild ensures by searching first.
    Ref<Node> child = (*children_)[index];
    // Exit and cleanup run while the child is still linked, so their overrides can reach the
    // parent and the scene.
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit overrides may have changed the list: find the child again.
    if (children_) {
        auto found = std::find(children_->begin(), children_->end(), child);
        if (found != children_->end()) {
            children_->erase(found);
        }
    }
    // Has to come before parent_ is cleared, because the counters to bump are found through it.
    child->noteGeometryChanged();
    child->parent_ = nullptr;
    markFrameDirty();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    // The list itself stays: a visit over it may be under way.
    std::vector<Ref<Node>> old;
    if (children_) {
        // Overrides of onExit and cleanup see a parent that is already empty, and a child they add
        // to it stays. The local list keeps the removed children alive until the end.
        old.swap(*children_);
    }
    // One bump stands in for a noteGeometryChanged per child, which would reach the same two
    // counters, this node's and its parent's.
    ++childrenRevision_;
    if (parent_) {
        ++parent_->childrenRevision_;
    }
    for (auto& child : old) {
        if (child->running_) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->parent_ = nullptr;
    }
    markFrameDirty();
}

// The parent may hold the last Ref, in which case this node is destroyed by the time the call
// returns.
void Node::removeFromParent(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

// Searches direct children, not deeper ones; if several share the tag, the first in draw order is
// returned.
Node* Node::childByTag(int tag) const {
    for (const auto& child : children()) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

const std::string& Node::name() const {
    static const std::string unnamed;
    return name_ ? *name_ : unnamed;
}

void Node::setName(std::string_view name) {
    if (name.empty()) {
        name_.reset();
    } else if (name_) {
        *name_ = name;
    } else {
        name_ = std::make_unique<std::string>(name);
    }
}

Node* Node::childByName(std::string_view name) const {
    for (const auto& child : children()) {
        if (child->name() == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Climbs to the topmost ancestor. The cast gives null when that is not a Scene, as in a subtree
// not attached to one.
Scene* Node::scene() const {
    const Node* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    // Setting the same z again keeps the node's place among its equals instead of moving it behind
    // them.
    if (z == localZOrder_) {
        return;
    }
    localZOrder_ = z;
    if (parent_) {
        // Re-insert: the node goes after the children it now shares its z with.
        auto& siblings = *parent_->children_;
        auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [&](const Ref<Node>& c) { return c.get() == this; });
        if (found != siblings.end()) {
            // The move leaves an empty Ref in the slot, which must be erased before insertChild
            // reads the z of the list's entries. With A and B at 0 and C at 1, setting A to 1
            // gives B, C, A.
            Ref<Node> self = std::move(*found);
            siblings.erase(found);
            parent_->insertChild(std::move(self), z);
        }
    }
    noteGeometryChanged();
    markFrameDirty();
}

// ---- Geometry

void Node::markTransformDirty() {
    noteGeometryChanged();
    markFrameDirty();
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    // A size set outright replaces one still pending; otherwise the next contentSize() would call
    // settleContentSize and might overwrite it.
    contentSizePending_ = false;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setPositionRefersToAnchor(bool refers) {
    positionRefersToAnchor_ = refers;
    markTransformDirty();
}

// Worked out on every call rather than cached: a dozen multiplications, against
// 24 bytes in each of the thousands of nodes a chat holds.
AffineTransform Node::nodeToParentTransform() const {
    const Size size = contentSize();
    const float ax = anchor_.x * size.width;
    const float ay = anchor_.y * size.height;
    float cosine = 1;
    float sine = 0;
    if (rotation_ != 0) {
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    // Scale, then rotate clockwise, about the anchor; then place the anchor
    // at the position (or the corner, when the position does not refer to it).
    AffineTransform t;
    t.a = cosine * scaleX_;
    // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees and scale
    // 1, the point (1, 0) goes to (0, -1).
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    // When the position means the corner, the unscaled anchor offset is added. At scale 1 without
    // rotation it cancels out below and the corner lands on the position; otherwise the node still
    // turns and grows about its anchor.
    const float baseX = position_.x + (positionRefersToAnchor_ ? 0 : ax);
    const float baseY = position_.y + (positionRefersToAnchor_ ? 0 : ay);
    // Picks the offset that puts the anchor on the base point. For a 100 by 50 node anchored at
    // its middle, scaled by 2 and placed at (10, 10), tx is 10 - 100 = -90 and ty is 10 - 50 =
    // -40.
    t.tx = baseX - (t.a * ax + t.c * ay);
    t.ty = baseY - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Applies the nearest parent first and the root last; the order matters, as transforms do not
    // commute. The cost grows with the node's depth, since nothing is cached.
    for (const Node* p = parent_; p; p = p->parent_) {
        t = t.concat(p->nodeToParentTransform());
    }
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect({0, 0}, contentSize()));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyToRect(Rect({0, 0}, contentSize()));
}

// ---- Appearance

void Node::setVisible(bool visible) {
    // Only a real change bumps the revision, so repeating the same value gives containers no
    // reason to rebuild their indexes.
    if (visible != visible_) {
        noteGeometryChanged();
    }
    visible_ = visible;
    markFrameDirty();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    markFrameDirty();
}

void Node::setColor(Color3B color) {
    color_ = color;
    markFrameDirty();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    markFrameDirty();
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    markFrameDirty();
}

// The parent's flag decides, not this node's own, and the climb ends at the first parent that does
// not cascade. An opacity of 200 under a cascading parent shown at 100 gives 78.
uint8_t Node::displayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) {
        return cascade(opacity_, parent_->displayedOpacity());
    }
    return opacity_;
}

Color3B Node::displayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        return cascade(color_, parent_->displayedColor());
    }
    return color_;
}

// ---- Stage

void Node::onEnter() {
    // Set before the children enter, so a child added by an override during the loop enters at
    // once through addChild.
    running_ = true;
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    if (usedActions_) {
        director.actionRunner().resumeTarget(this);
    }
    // A snapshot: an onEnter override may add children, which enter on their own.
    std::vector<Ref<Node>> children = this->children();
    for (auto& child : children) {
        // An earlier sibling's onEnter may have entered this child already or removed it from this
        // node; both are skipped.
        if (!child->running_ && child->parent_ == this) {
            child->onEnter();
        }
    }
}

// Children leave before their parent, which still counts as running meanwhile. Timers and actions
// are only paused here, so a node removed without cleanup carries on when it enters again.
void Node::onExit() {
    std::vector<Ref<Node>> children = this->children();
    for (auto& child : children) {
        if (child->running_) {
            child->onExit();
        }
    }
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    if (usedActions_) {
        director.actionRunner().pauseTarget(this);
    }
    running_ = false;
}

// Leaves the tree and running_ alone. The node can be added again afterwards, but its timers,
// actions and listeners have to be set up anew.
void Node::cleanup() {
    Director& director = Director::instance();
    director.scheduler().unscheduleAll(this);
    if (usedActions_) {
        director.actionRunner().removeAll(this);
    }
    if (usedListeners_) {
        director.eventDispatcher().removeListenersForNode(this, false);
    }
    for (auto& child : children()) {
        child->cleanup();
    }
}

// ---- Drawing

DrawContext Node::contextFrom(const DrawContext& parentContext) const {
    DrawContext context;
    context.nodeToWorld = nodeToParentTransform().concat(parentContext.nodeToWorld);
    const bool cascadeOpacity = parent_ && parent_->cascadeOpacity_;
    const bool cascadeColor = parent_ && parent_->cascadeColor_;
    context.opacity = cascadeOpacity ? cascade(opacity_, parentContext.opacity) : opacity_;
    context.color = cascadeColor ? cascade(color_, parentContext.color) : color_;
    return context;
}

void Node::visit(Renderer& renderer, const DrawContext& parentContext) {
    // A hidden node hides its whole subtree, since the children are not visited either.
    if (!visible_) {
        return;
    }
    const DrawContext context = contextFrom(parentContext);
    const std::vector<Ref<Node>>& children = this->children();
    std::size_t i = 0;
    // Relies on the list being sorted by z. Children at -1, 0 and 2 are drawn as the -1 child,
    // this node, then the other two, with i carrying on where this loop stopped.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) {
        children[i]->visit(renderer, context);
    }
    // Culling costs four point transforms; nodes without a size skip it.
    const Size size = contentSize();
    // Only this node's own drawing is culled. Its children may reach beyond its box, so they are
    // visited either way.
    if (size.width <= 0 || size.height <= 0 ||
        renderer.isVisible(context.nodeToWorld.applyToRect(Rect({0, 0}, size)))) {
        draw(renderer, context);
    }
    for (; i < children.size(); ++i) {
        children[i]->visit(renderer, context);
    }
}

void Node::draw(Renderer&, const DrawContext&) {}

// ---- Actions

Action* Node::runAction(Ref<Action> action) {
    if (!action) {
        return nullptr;
    }
    // The methods that stop, find, pause or resume actions skip the action runner while this is
    // false, so it must be set before an action is added.
    usedActions_ = true;
    markFrameDirty();
    // The last argument is true for a node off stage; onEnter resumes the node's actions later.
    return Director::instance().actionRunner().add(std::move(action), this, !running_);
}

void Node::stopAllActions() {
    if (usedActions_) {
        Director::instance().actionRunner().removeAll(this);
    }
}

void Node::stopAllActionsInSubtree() {
    stopAllActions();
    for (auto& child : children()) {
        child->stopAllActionsInSubtree();
    }
}

void Node::stopActionByTag(int tag) {
    if (usedActions_) {
        Director::instance().actionRunner().removeByTag(this, tag);
    }
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (usedActions_ && action && action->target() == this) {
        Director::instance().actionRunner().remove(action);
    }
}

Action* Node::actionByTag(int tag) const {
    if (!usedActions_) {
        return nullptr;
    }
    return Director::instance().actionRunner().findByTag(const_cast<Node*>(this), tag);
}

std::size_t Node::runningActionCount() const {
    if (!usedActions_) {
        return 0;
    }
    return Director::instance().actionRunner().count(const_cast<Node*>(this));
}

// ---- Timers

void Node::scheduleOnce(std::string_view key, double seconds, Scheduler::Callback callback) {
    Director::instance().scheduler().schedule(this, key, seconds, std::move(callback));
}

void Node::scheduleRepeating(std::string_view key, double interval,
                             Scheduler::RepeatCallback callback) {
    Director::instance().scheduler().scheduleRepeating(this, key, interval, std::move(callback));
}

void Node::unschedule(std::string_view key) {
    Director::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAll() {
    Director::instance().scheduler().unscheduleAll(this);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}

// Leaves running_ as it is, so the nodes still count as on stage and go on being drawn.
void Node::pauseSubtree() {
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    if (usedActions_) {
        director.actionRunner().pauseTarget(this);
    }
    for (auto& child : children()) {
        child->pauseSubtree();
    }
}

void Node::resumeSubtree() {
    // Nodes off stage stay paused along with their subtree; onEnter resumes them when they enter.
    if (!running_) {
        return;
    }
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    if (usedActions_) {
        director.actionRunner().resumeTarget(this);
    }
    for (auto& child : children()) {
        child->resumeSubtree();
    }
}

// ---- Semantics

void Node::setSemantics(Semantics semantics) {
    setSemanticsProvider([semantics = std::move(semantics)] { return semantics; });
}

void Node::setSemanticsProvider(SemanticsProvider provider) {
    usedSemantics_ = true;
    Director::instance().accessibility().setProvider(this, std::move(provider));
}

void Node::clearSemantics() {
    if (usedSemantics_) {
        Director::instance().accessibility().forget(this);
    }
}

bool Node::semanticsOf(Semantics& out) const {
    if (usedSemantics_) {
        if (const SemanticsProvider* provider =
                Director::instance().accessibility().providerFor(this)) {
            out = (*provider)();
            return true;
        }
    }
    return describeSemantics(out);
}

} // namespace engine
