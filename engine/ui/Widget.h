// Base of the touchable widgets: claims touches that begin inside it, reports
// them through a touch callback and a click callback, and shares its presses
// with an enclosing scroll view. Depends on the node tree and the dispatcher.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchReceiver.h"
#include "engine/scene/Node.h"
#include "engine/ui/TouchPhase.h"

#include <functional>
#include <memory>

namespace engine {

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchPhase phase)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    Widget();
    ~Widget() override;
    static Ref<Widget> create();
    std::string className() const override { return "Widget"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Heard through its parent's router (routeChildTouches) instead of a
    // receiver of its own; set before touch is enabled.
    void setTouchRoutedByParent(bool routed) { routedByParent_ = routed; }
    // One receiver, bound to `container`, for all of its children routed by
    // parent: a touch is offered to them topmost first and stops at one that
    // claims and swallows it, as their own receivers would have heard it (they
    // sit where the container is in the scene graph, with no listener between).
    // For containers of thousands of touchable children: a chat's bubbles.
    // Children without a touch callback of their own report through
    // `childTouches`, as if it were theirs.
    static void routeChildTouches(Node& container, TouchCallback childTouches = {});
    // On by default: a claimed touch reaches no listener under the widget.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }

    void setTouchCallback(TouchCallback callback);
    // A press that ends inside the widget and was not taken over by a scroll.
    void setClickCallback(ClickCallback callback);

    // World positions of the current or last press.
    Vec2 touchBeganPosition() const { return press_ ? press_->began : Vec2(); }
    Vec2 touchMovePosition() const { return press_ ? press_->moved : Vec2(); }
    Vec2 touchEndPosition() const { return press_ ? press_->ended : Vec2(); }
    // True between a claimed began and its end.
    bool isPressed() const { return pressed_; }

    // Whether a touch at this world point may start on the widget: inside its
    // content rectangle and every clipping ancestor, with it and all its
    // ancestors visible.
    bool hitTest(Vec2 worldPoint) const;
    bool isInsideContent(Vec2 worldPoint) const;

    void onEnter() override;
    // A widget leaving the stage mid-press never hears its end: the press is
    // dropped, and a scroll view sharing it is told it was cancelled.
    void onExit() override;

protected:
    // The dispatcher's phases; ScrollView replaces them with its own drag.
    virtual bool handleTouchBegan(const Touch& touch);
    virtual void handleTouchMoved(const Touch& touch);
    virtual void handleTouchEnded(const Touch& touch);
    virtual void handleTouchCancelled(const Touch& touch);

    // A widget that shares its descendants' presses (a scroll view) hears each
    // phase of them here; returning true turns the press into a cancelled one.
    virtual bool sharesChildTouches() const { return false; }
    virtual bool interceptChildTouch(TouchPhase phase, Widget* sender, const Touch& touch);

    void emitTouch(TouchPhase phase);
    void emitClick();
    void setPressPositions(TouchPhase phase, Vec2 location);

private:
    class Receiver;
    class ChildRouter;
    void registerListener();
    Widget* sharingAncestor() const;

    // What most widgets of a chat never need, made when first wanted: the
    // callbacks, and the press (who shares it, where it went).
    struct Press {
        TouchCallback touchCallback;
        ClickCallback clickCallback;
        WeakRef<Widget> sharer;
        Vec2 began;
        Vec2 moved;
        Vec2 ended;
    };
    Press& press();

    // The flags first: they fill the node's last bytes.
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool pressed_ = false;
    // Set once an enclosing scroll view took the press over for a drag.
    bool pressTakenOver_ = false;
    bool routedByParent_ = false;
    Ref<TouchReceiver> listener_;
    std::unique_ptr<Press> press_;
};

} // namespace engine
