// The scene-graph node: transform, visibility, opacity and colour, children in
// draw order, and the node's share of timers, actions and listeners. A parent
// owns its children (Ref); the parent pointer is non-owning. The timers, actions
// and listeners are kept by the director's scheduler, action runner and event
// dispatcher, keyed by node: the node is their ActionTarget and ListenerOwner,
// and tells them when it enters, leaves or is cleaned up.
#pragma once

#include "engine/actions/ActionTarget.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/events/ListenerOwner.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Semantics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Scene;

// Node's ActionTarget accessors are final, except the visibility and opacity
// setters that node types may extend: called on a node they stay direct calls,
// inlined; only the actions reach them through the interface.
class Node : public ActionTarget, public ListenerOwner {
public:
    Node();
    ~Node() override;

    static Ref<Node> create();
    // Second creation step of derived classes; false makes their factory fail.
    virtual bool init() { return true; }
    // Unqualified most-derived class name, for the headless dump.
    virtual std::string className() const { return "Node"; }

    // ---- Tree
    void addChild(Ref<Node> child);
    void addChild(Ref<Node> child, int localZOrder);
    void addChild(Ref<Node> child, int localZOrder, int tag);
    void addChild(Ref<Node> child, int localZOrder, std::string_view name);
    // With cleanup the child's actions, timers and listeners are dropped too.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true) final;
    Node* parent() const { return parent_; }
    // In draw order: local z, then order of insertion.
    const std::vector<Ref<Node>>& children() const { return children_ ? *children_ : noChildren(); }
    std::size_t childCount() const { return children_ ? children_->size() : 0; }
    // Room for `count` children in all, for a builder that knows how many it adds.
    void reserveChildren(std::size_t count);
    Node* childByTag(int tag) const;
    Node* childByName(std::string_view name) const;
    // The scene this node is attached to, or null.
    Scene* scene() const;

    // ---- Geometry
    Vec2 position() const final { return position_; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    void setPosition(Vec2 position) final;
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor);
    Size contentSize() const {
        if (contentSizePending_) {
            contentSizePending_ = false;
            settleContentSize();
        }
        return contentSize_;
    }
    virtual void setContentSize(Size size);
    float scaleX() const final { return scaleX_; }
    float scaleY() const final { return scaleY_; }
    // The x scale; meaningful as "the" scale when both are equal.
    float scale() const { return scaleX_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY) final;
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    // Degrees, clockwise positive.
    float rotation() const final { return rotation_; }
    void setRotation(float degrees) final;
    // Off for layers: their position is then the bottom-left corner, while
    // scaling and rotation still turn about the anchor.
    bool positionRefersToAnchor() const { return positionRefersToAnchor_; }
    void setPositionRefersToAnchor(bool refers);

    // Local space to the parent's space: anchor, scale, rotation, position.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle transformed into the parent's space.
    Rect boundingBox() const;
    Rect worldBoundingBox() const;
    // Changes whenever a child or grandchild moves, resizes, turns, shows or
    // hides, or one is added, removed or reordered. Containers compare it
    // between frames to keep indexes of their children's boxes.
    uint32_t childrenRevision() const { return childrenRevision_; }

    // ---- Appearance
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) override;
    uint8_t opacity() const final { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    Color3B color() const { return color_; }
    virtual void setColor(Color3B color);
    bool cascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool cascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool enabled);
    // Shown values: own × parent's shown / 255 where the parent cascades.
    uint8_t displayedOpacity() const;
    Color3B displayedColor() const;

    // ---- Identity and order
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const;
    void setName(std::string_view name);
    int localZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    // ---- Stage
    bool isRunning() const final { return running_; }
    // Overrides call the base first.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // ---- Drawing
    virtual void visit(Renderer& renderer, const DrawContext& parentContext);
    virtual void draw(Renderer& renderer, const DrawContext& context);
    // Widgets refuse touches outside every clipping ancestor.
    virtual bool clipsChildren() const { return false; }
    // The context this node draws with, from its parent's.
    DrawContext contextFrom(const DrawContext& parentContext) const;

    // ---- Actions
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAllActionsInSubtree();
    void stopActionByTag(int tag);
    void stopAction(Action* action);
    Action* actionByTag(int tag) const;
    std::size_t runningActionCount() const;

    // ---- Timers (keyed; run while the node is running)
    void scheduleOnce(std::string_view key, double seconds, Scheduler::Callback callback);
    void scheduleRepeating(std::string_view key, double interval,
                           Scheduler::RepeatCallback callback);
    void unschedule(std::string_view key);
    void unscheduleAll();
    bool isScheduled(std::string_view key) const;

    // Pauses or resumes this subtree's timers and actions without leaving the stage.
    void pauseSubtree();
    void resumeSubtree();

    // ---- Semantics (what a screen reader is told; see SemanticsTree)
    // Kept beside the node by the director, so that the thousands of nodes
    // that never have any pay nothing for it.
    void setSemantics(Semantics semantics);
    void setSemanticsProvider(SemanticsProvider provider);
    void clearSemantics();
    // What was set, else what the node type says of itself; false for nothing.
    bool semanticsOf(Semantics& out) const;
    // Scrolling views: the keys and the screen reader move them by steps and
    // bring a clipped descendant's world box into view.
    enum class ScrollStep { LineBack, LineForward, PageBack, PageForward, Start, End };
    virtual bool isScrollable() const { return false; }
    virtual bool scrollByStep(ScrollStep step) {
        (void)step;
        return false;
    }
    virtual void scrollToShow(Rect worldBox) { (void)worldBox; }

protected:
    void markTransformDirty();
    // For a node whose size follows work it puts off (a label's text layout):
    // the size is out of date, and the first question about it, its box or its
    // transform calls settleContentSize, which sets it.
    void markContentSizePending() {
        contentSizePending_ = true;
        markTransformDirty();
    }
    virtual void settleContentSize() const {}
    // The semantics of a node type that speaks for itself (a label's text, a
    // button's title); consulted when none was set.
    virtual bool describeSemantics(Semantics& out) const {
        (void)out;
        return false;
    }

private:
    friend class NodeListenerGraph;
    static const std::vector<Ref<Node>>& noChildren();
    void insertChild(Ref<Node> child, int z);
    void detachChild(std::size_t index, bool cleanup);
    // This node's box or visibility changed, as seen from its parent and
    // grandparent (whose reach includes it).
    void noteGeometryChanged() {
        if (parent_) {
            ++parent_->childrenRevision_;
            if (parent_->parent_) {
                ++parent_->parent_->childrenRevision_;
            }
        }
    }

    // Laid out for size, as a chat holds thousands of nodes: the tag fills
    // Object's last four bytes, the flags are bits, and the children and the
    // name, which most nodes lack, are each one pointer, null while empty.
    int tag_ = -1;
    Node* parent_ = nullptr;
    std::unique_ptr<std::vector<Ref<Node>>> children_;
    std::unique_ptr<std::string> name_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    int localZOrder_ = 0;
    uint32_t childrenRevision_ = 0;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool visible_ : 1 = true;
    bool running_ : 1 = false;
    bool positionRefersToAnchor_ : 1 = true;
    bool cascadeOpacity_ : 1 = false;
    bool cascadeColor_ : 1 = false;
    mutable bool contentSizePending_ : 1 = false;
    // Set once the node has ever had timers, actions or listeners, so that
    // tearing down a plain node skips the registry look-ups.
    bool usedTimers_ : 1 = false;
    bool usedActions_ : 1 = false;
    bool usedListeners_ : 1 = false;
    bool usedSemantics_ : 1 = false;
};

} // namespace engine
