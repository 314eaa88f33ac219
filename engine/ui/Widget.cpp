// Widget touch handling: claim rules, callbacks, and forwarding of each phase to
// the nearest ancestor that shares its children's presses.
#include "engine/ui/Widget.h"

#include "engine/scene/Director.h"

#include <utility>
#include <vector>

namespace engine {

// The widget's own phases, called straight: one small receiver per touchable
// widget that is not routed by its parent. It holds nothing of its own: the
// node it is bound to is the widget, and the dispatcher calls it only while it
// is registered, so bound. The receiver dies with the widget (destructor,
// cleanup), so the widget outlives it.
class Widget::Receiver final : public TouchReceiver {
public:
    bool touchBegan(const Touch& t) override { return widget().handleTouchBegan(t); }
    void touchMoved(const Touch& t) override { widget().handleTouchMoved(t); }
    void touchEnded(const Touch& t) override { widget().handleTouchEnded(t); }
    void touchCancelled(const Touch& t) override { widget().handleTouchCancelled(t); }

private:
    Widget& widget() const { return static_cast<Widget&>(*node()); }
};

namespace {

// The callback of the router handing a phase to a child right now: a routed
// child without a callback of its own reports through it.
const Widget::TouchCallback* routerCallback = nullptr;

} // namespace

// The phases of a container's routed children: the claimers of the current
// touch, each kept until the touch ends.
class Widget::ChildRouter final : public TouchReceiver {
public:
    explicit ChildRouter(TouchCallback childTouches) : childTouches_(std::move(childTouches)) {}

    bool touchBegan(const Touch& t) override {
        Handing handing(*this);
        claimed_.clear();
        const std::vector<Ref<Node>>& children = static_cast<Node&>(*node()).children();
        // A snapshot: a child's handler may change the container.
        std::vector<Ref<Node>> topmostFirst(children.rbegin(), children.rend());
        for (const Ref<Node>& child : topmostFirst) {
            auto* widget = dynamic_cast<Widget*>(child.get());
            if (!widget || !widget->routedByParent_ || !widget->touchEnabled_ ||
                widget->parent() != node() || !widget->isRunning()) {
                continue;
            }
            if (widget->handleTouchBegan(t)) {
                claimed_.push_back(retained(widget));
                if (widget->swallowTouches_) {
                    break;
                }
            }
        }
        swallowTouches = !claimed_.empty() && claimed_.back()->swallowTouches_;
        return !claimed_.empty();
    }
    void touchMoved(const Touch& t) override {
        Handing handing(*this);
        for (const Ref<Widget>& widget : std::vector<Ref<Widget>>(claimed_)) {
            widget->handleTouchMoved(t);
        }
    }
    void touchEnded(const Touch& t) override {
        Handing handing(*this);
        for (const Ref<Widget>& widget : std::exchange(claimed_, {})) {
            widget->handleTouchEnded(t);
        }
    }
    void touchCancelled(const Touch& t) override {
        Handing handing(*this);
        for (const Ref<Widget>& widget : std::exchange(claimed_, {})) {
            widget->handleTouchCancelled(t);
        }
    }

private:
    // Names this router's callback for the phases it hands on, nesting.
    struct Handing {
        explicit Handing(const ChildRouter& router)
            : previous(std::exchange(routerCallback, &router.childTouches_)) {}
        ~Handing() { routerCallback = previous; }
        const TouchCallback* previous;
    };

    TouchCallback childTouches_;
    std::vector<Ref<Widget>> claimed_;
};

void Widget::routeChildTouches(Node& container, TouchCallback childTouches) {
    Director::instance().eventDispatcher().addListener(
        makeRef<ChildRouter>(std::move(childTouches)), &container);
}

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget() {
    if (listener_ && listener_->isRegistered()) {
        if (Director* director = Director::existing()) {
            director->eventDispatcher().removeListener(listener_.get());
        }
    }
}

Ref<Widget> Widget::create() {
    return makeRef<Widget>();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
        return;
    }
    // A press in progress ends here, whether the widget hears touches through a
    // receiver of its own or through the parent that routes them.
    pressed_ = false;
    if (listener_) {
        if (listener_->isRegistered()) {
            Director::instance().eventDispatcher().removeListener(listener_.get());
        }
        listener_ = nullptr;
    }
}

Widget::Press& Widget::press() {
    if (!press_) {
        press_ = std::make_unique<Press>();
    }
    return *press_;
}

void Widget::setTouchCallback(TouchCallback callback) {
    if (callback || press_) {
        press().touchCallback = std::move(callback);
    }
}

void Widget::setClickCallback(ClickCallback callback) {
    if (callback || press_) {
        press().clickCallback = std::move(callback);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) {
        listener_->swallowTouches = swallow;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // A cleanup on removal dropped the listener; a widget added again hears again.
    if (touchEnabled_ && (!listener_ || !listener_->isRegistered())) {
        registerListener();
    }
}

void Widget::onExit() {
    if (pressed_) {
        pressed_ = false;
        // A press always has its record.
        if (Ref<Widget> sharer = press_->sharer.lock()) {
            Touch touch;
            touch.location = touch.previousLocation = press_->moved;
            touch.startLocation = press_->began;
            sharer->interceptChildTouch(TouchPhase::Cancelled, this, touch);
        }
        press_->sharer = nullptr;
    }
    Node::onExit();
}

void Widget::registerListener() {
    if (routedByParent_ || (listener_ && listener_->isRegistered())) {
        return;
    }
    listener_ = makeRef<Receiver>();
    listener_->swallowTouches = swallowTouches_;
    Director::instance().eventDispatcher().addListener(listener_, this);
}

bool Widget::isInsideContent(Vec2 worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    Size size = contentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    if (!isInsideContent(worldPoint)) {
        return false;
    }
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible()) {
            return false;
        }
        if (node != this && node->clipsChildren() &&
            !node->worldBoundingBox().containsPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

Widget* Widget::sharingAncestor() const {
    for (Node* node = parent(); node; node = node->parent()) {
        if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->sharesChildTouches()) {
            return widget;
        }
    }
    return nullptr;
}

bool Widget::interceptChildTouch(TouchPhase, Widget*, const Touch&) {
    return false;
}

void Widget::setPressPositions(TouchPhase phase, Vec2 location) {
    Press& record = press();
    switch (phase) {
    case TouchPhase::Began:
        record.began = record.moved = record.ended = location;
        break;
    case TouchPhase::Moved:
        record.moved = location;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        record.ended = location;
        break;
    }
}

bool Widget::handleTouchBegan(const Touch& touch) {
    if (!touchEnabled_ || !hitTest(touch.location)) {
        return false;
    }
    Ref<Widget> keep = retained(this);
    pressed_ = true;
    pressTakenOver_ = false;
    setPressPositions(TouchPhase::Began, touch.location);
    Widget* sharer = sharingAncestor();
    press_->sharer = sharer;
    if (sharer) {
        sharer->interceptChildTouch(TouchPhase::Began, this, touch);
    }
    emitTouch(TouchPhase::Began);
    return true;
}

void Widget::handleTouchMoved(const Touch& touch) {
    if (!pressed_) {
        return;
    }
    Ref<Widget> keep = retained(this);
    setPressPositions(TouchPhase::Moved, touch.location);
    if (Ref<Widget> sharer = press_->sharer.lock()) {
        pressTakenOver_ =
            sharer->interceptChildTouch(TouchPhase::Moved, this, touch) || pressTakenOver_;
    }
    emitTouch(TouchPhase::Moved);
}

void Widget::handleTouchEnded(const Touch& touch) {
    if (!pressed_) {
        return;
    }
    Ref<Widget> keep = retained(this);
    pressed_ = false;
    setPressPositions(TouchPhase::Ended, touch.location);
    if (Ref<Widget> sharer = press_->sharer.lock()) {
        pressTakenOver_ =
            sharer->interceptChildTouch(TouchPhase::Ended, this, touch) || pressTakenOver_;
    }
    press_->sharer = nullptr;
    // Ending outside the widget, or after a scroll took the press over, is a
    // cancellation: no click.
    if (pressTakenOver_ || !hitTest(touch.location)) {
        emitTouch(TouchPhase::Cancelled);
        return;
    }
    emitTouch(TouchPhase::Ended);
    emitClick();
}

void Widget::handleTouchCancelled(const Touch& touch) {
    if (!pressed_) {
        return;
    }
    Ref<Widget> keep = retained(this);
    pressed_ = false;
    setPressPositions(TouchPhase::Cancelled, touch.location);
    if (Ref<Widget> sharer = press_->sharer.lock()) {
        sharer->interceptChildTouch(TouchPhase::Cancelled, this, touch);
    }
    press_->sharer = nullptr;
    emitTouch(TouchPhase::Cancelled);
}

void Widget::emitTouch(TouchPhase phase) {
    // A routed child without a callback of its own reports through its router's.
    const TouchCallback* own = press_ && press_->touchCallback ? &press_->touchCallback
                               : routedByParent_               ? routerCallback
                                                               : nullptr;
    if (own && *own) {
        // A copy: the callback may replace itself or drop the widget's last owner.
        TouchCallback callback = *own;
        callback(this, phase);
    }
}

void Widget::emitClick() {
    if (press_ && press_->clickCallback) {
        ClickCallback callback = press_->clickCallback;
        callback(this);
    }
}

} // namespace engine
