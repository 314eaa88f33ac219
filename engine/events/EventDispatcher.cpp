// Every dispatch walks a snapshot of the listeners, re-checking each one before
// calling it, so handlers may add or remove listeners (themselves included).
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <utility>

namespace engine {

// Below this many holes squeezing the list is not worth a pass over it.
constexpr std::size_t MIN_HOLES_TO_COMPACT = 64;

// Both addListener overloads set node_ and fixedPriority_ first, because node_ decides here
// whether the listener joins a chain. slot_ is read before the push, so it is the index the
// listener will get: with five entries, holes included, it is 5.
void EventDispatcher::add(Ref<EventListener> listener) {
    listener->registered_ = true;
    listener->slot_ = listeners_.size();
    if (listener->node_) {
        // At the end of the node's chain: a node has a handful at most.
        listener->nextOfNode_ = nullptr;
        auto [first, isFirst] = byNode_.try_emplace(listener->node_, listener.get());
        // try_emplace leaves an existing head in place, so a later listener goes behind the last
        // one and the chain keeps the order of registration.
        if (!isFirst) {
            EventListener* last = first->second;
            while (last->nextOfNode_) {
                last = last->nextOfNode_;
            }
            last->nextOfNode_ = listener.get();
        }
    }
    // Moved last, since the lines above still use the reference. The list owns the listener;
    // byNode_ and nextOfNode_ hold plain pointers that rely on that.
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::addListener(Ref<EventListener> listener, ListenerOwner* node) {
    assert(listener && !listener->registered_ && "addListener: already registered");
    assert(node && "addListener: a scene-graph listener needs a node");
    if (!listener || listener->registered_ || !node) {
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // visitSubtree skips owners that never had a listener, so without this note a removal with
    // children could pass this node by.
    graph_.noteListenerBound(*node);
    add(std::move(listener));
}

void EventDispatcher::addListener(Ref<EventListener> listener, int fixedPriority) {
    assert(listener && !listener->registered_ && "addListener: already registered");
    assert(fixedPriority != 0 && "addListener: priority 0 is the scene graph's");
    if (!listener || listener->registered_ || fixedPriority == 0) {
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    add(std::move(listener));
}

// Leaves the node chain alone, so callers unlink the listener themselves. The null left behind
// keeps every other slot_ right, and the caller decides when the listener dies by how long it
// holds `removed`.
void EventDispatcher::vacate(EventListener& listener, std::vector<Ref<EventListener>>& removed) {
    listener.registered_ = false;
    removed.push_back(std::move(listeners_[listener.slot_]));
    ++holes_;
}

void EventDispatcher::removeFromNodeIndex(EventListener& listener) {
    auto found = byNode_.find(listener.node_);
    if (found == byNode_.end()) {
        return;
    }
    // `link` is the address of whichever pointer leads to the current listener, the map's value or
    // a nextOfNode_, so the head and a later listener are unlinked by the same assignment.
    EventListener** link = &found->second;
    while (*link && *link != &listener) {
        link = &(*link)->nextOfNode_;
    }
    if (*link) {
        *link = listener.nextOfNode_;
    }
    listener.nextOfNode_ = nullptr;
    // No null head stays in the map, so byNode_.empty() means that no bound listener is left.
    if (!found->second) {
        byNode_.erase(found);
    }
}

void EventDispatcher::compactIfSparse() {
    // Both conditions must hold: 64 holes among 128 entries are squeezed, while 64 among 200 wait,
    // as 128 is below 200. Each pass thus follows many removals, which spreads its cost.
    if (holes_ < MIN_HOLES_TO_COMPACT || holes_ * 2 < listeners_.size()) {
        return;
    }
    // Only moves references, so no listener (nor what its handlers own) dies here.
    std::size_t kept = 0;
    for (auto& l : listeners_) {
        if (l) {
            // slot_ has to follow the move, or removeListener would no longer find the listener.
            // In the list A, hole, B, the last goes from slot 2 to slot 1.
            l->slot_ = kept;
            listeners_[kept++] = std::move(l);
        }
    }
    listeners_.resize(kept);
    holes_ = 0;
}

void EventDispatcher::removeListener(EventListener* listener) {
    // A listener this dispatcher does not hold (never added, or removed) is left alone.
    if (!listener || !listener->registered_ || listener->slot_ >= listeners_.size() ||
        listeners_[listener->slot_].get() != listener) {
        return;
    }
    // Held until the list is consistent: the listener's handlers may own nodes.
    std::vector<Ref<EventListener>> removed;
    if (listener->node_) {
        removeFromNodeIndex(*listener);
    }
    // Done before compacting, which would otherwise keep the listener as a live entry. `removed`
    // lets go of it on return, after the index, the list and the hole count agree again.
    vacate(*listener, removed);
    compactIfSparse();
}

void EventDispatcher::removeListenersForNode(ListenerOwner* node, bool withChildren) {
    if (!node || byNode_.empty()) {
        return;
    }
    std::vector<Ref<EventListener>> removed;
    auto takeListenersOf = [&](ListenerOwner* owner) {
        auto found = byNode_.find(owner);
        if (found == byNode_.end()) {
            return;
        }
        EventListener* l = found->second;
        // The whole chain is detached at once, so its listeners need no search of their own.
        byNode_.erase(found);
        while (l) {
            EventListener* next = std::exchange(l->nextOfNode_, nullptr);
            vacate(*l, removed);
            l = next;
        }
    };
    if (!withChildren) {
        takeListenersOf(node);
    } else {
        // The tree stays as it is meanwhile: the removed listeners die only below.
        graph_.visitSubtree(*node, [&](ListenerOwner& owner) {
            takeListenersOf(&owner);
            // Ends the visit early once no node has a bound listener left.
            return !byNode_.empty();
        });
    }
    compactIfSparse();
}

void EventDispatcher::removeAllListeners() {
    // The list is moved out so that listeners die on return, when the dispatcher is already empty
    // and their destructors can call back into it.
    std::vector<Ref<EventListener>> removed = std::move(listeners_);
    listeners_.clear();
    holes_ = 0;
    byNode_.clear();
    for (auto& l : removed) {
        if (l) {
            l->registered_ = false;
            l->nextOfNode_ = nullptr;
        }
    }
    resetTouch();
}

// A fixed-priority listener has no node and needs only to be registered and enabled. Asked when
// the walk is collected and again before each call, since an earlier handler may have changed the
// answer.
bool EventDispatcher::hears(const EventListener& listener) const {
    return listener.registered_ && listener.enabled_ &&
           (!listener.node_ || graph_.isRunning(*listener.node_));
}

bool EventDispatcher::inputBlocked() const {
    return graph_.isInputBlocked();
}

// The returned references keep listeners alive through the walk, even removed ones, and do not
// depend on slots that compaction may shift. A listener added during the walk waits for the next
// dispatch.
std::vector<Ref<EventListener>> EventDispatcher::ordered(EventListener::Type type) const {
    std::vector<Ref<EventListener>> before, graph, after;
    for (const auto& l : listeners_) {
        if (!l || l->type_ != type || !hears(*l)) {
            continue;
        }
        (l->node_ ? graph : l->fixedPriority_ < 0 ? before : after).push_back(l);
    }
    // Stable: listeners_ is in order of registration, which breaks the ties.
    auto byPriority = [](const Ref<EventListener>& x, const Ref<EventListener>& y) {
        return x->fixedPriority_ < y->fixedPriority_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Numbering the drawn owners is skipped when there are not two listeners to put in order.
    if (graph.size() > 1) {
        std::unordered_map<const ListenerOwner*, std::size_t> drawOrder;
        graph_.numberInDrawOrder(drawOrder);
        auto rank = [&](const ListenerOwner* node) {
            auto found = drawOrder.find(node);
            // An owner missing from the draw order ranks 0, so ranks 3, 7 and missing are walked
            // as 7, 3, missing.
            return found == drawOrder.end() ? std::size_t{0} : found->second;
        };
        // Topmost drawn first; listeners of one node in order of registration.
        std::stable_sort(graph.begin(), graph.end(),
                         [&](const Ref<EventListener>& x, const Ref<EventListener>& y) {
                             return rank(x->node_) > rank(y->node_);
                         });
    }
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Unlike input, custom events are delivered while input is blocked. The event only views `name`,
// so the caller's text must last until the dispatch returns.
void EventDispatcher::dispatchCustomEvent(std::string_view name, void* userData) {
    const CustomEvent event{name, userData};
    for (const auto& l : ordered(EventListener::Type::Custom)) {
        auto& listener = static_cast<CustomEventListener&>(*l);
        if (hears(listener) && listener.eventName() == name && listener.handler()) {
            auto handler = listener.handler(); // survives the listener removing itself
            handler(event);
        }
    }
}

void EventDispatcher::dispatchTouchBegan(Vec2 worldLocation) {
    resetTouch();
    if (inputBlocked()) {
        lastBegan_ = BeganTouch::Blocked;
        return;
    }
    touch_ = Touch{worldLocation, worldLocation, worldLocation};
    touchActive_ = true;
    for (const auto& l : ordered(EventListener::Type::Touch)) {
        Ref<TouchReceiver> listener(static_cast<TouchReceiver*>(l.get()));
        if (!hears(*listener) || !listener->hearsBegan()) {
            continue;
        }
        if (listener->touchBegan(touch_)) {
            claimers_.push_back(listener);
            if (listener->swallowTouches) {
                break;
            }
        }
        if (!touchActive_ || inputBlocked()) {
            break; // a handler reset the touch or asked for another scene
        }
    }
    lastBegan_ = claimers_.empty() ? BeganTouch::NobodyTook : BeganTouch::Taken;
}

void EventDispatcher::dispatchClaimed(Phase phase, Vec2 worldLocation) {
    if (!touchActive_) {
        return;
    }
    // Must come before the new location is stored, or delta() would be zero. A move from (10, 10)
    // to (14, 10) gives (4, 0).
    touch_.previousLocation = touch_.location;
    touch_.location = worldLocation;
    const bool finished = phase != Phase::Moved;
    // A move walks a copy, so a handler may reset the touch meanwhile. An end or cancel takes the
    // list and clears the state before any handler runs, so a touch begun from a handler is not
    // wiped afterwards.
    std::vector<Ref<TouchReceiver>> claimers = finished ? std::move(claimers_) : claimers_;
    if (finished) {
        claimers_.clear();
        touchActive_ = false;
    }
    // From a scene-change request on, the outgoing scene hears nothing more.
    if (inputBlocked()) {
        return;
    }
    // Copied so that all claimers see the same touch, even if one handler starts another.
    const Touch touch = touch_;
    for (const auto& listener : claimers) {
        if (!hears(*listener)) {
            continue;
        }
        if (phase == Phase::Moved) {
            listener->touchMoved(touch);
        } else if (phase == Phase::Ended) {
            listener->touchEnded(touch);
        } else {
            listener->touchCancelled(touch);
        }
    }
}

void EventDispatcher::dispatchTouchMoved(Vec2 worldLocation) {
    dispatchClaimed(Phase::Moved, worldLocation);
}

void EventDispatcher::dispatchTouchEnded(Vec2 worldLocation) {
    dispatchClaimed(Phase::Ended, worldLocation);
}

void EventDispatcher::dispatchTouchCancelled(Vec2 worldLocation) {
    dispatchClaimed(Phase::Cancelled, worldLocation);
}

// No listener can consume a key: each one that hears it and has a handler is called. Blocking is
// checked once, before the walk.
void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    if (inputBlocked()) {
        return;
    }
    for (const auto& l : ordered(EventListener::Type::Keyboard)) {
        auto& listener = static_cast<KeyboardListener&>(*l);
        if (hears(listener) && listener.onKeyPressed) {
            auto handler = listener.onKeyPressed;
            handler(key);
        }
    }
}

bool EventDispatcher::dispatchKeyReleased(KeyCode key) {
    if (inputBlocked()) {
        return true;
    }
    for (const auto& l : ordered(EventListener::Type::Keyboard)) {
        auto& listener = static_cast<KeyboardListener&>(*l);
        if (!hears(listener)) {
            continue;
        }
        if (listener.onKeyReleased) {
            auto handler = listener.onKeyReleased;
            handler(key);
        }
        if (listener.claimsKey) {
            auto claims = listener.claimsKey;
            if (claims(key)) {
                return true;
            }
        }
    }
    return false;
}

bool EventDispatcher::dispatchScrollWheel(Vec2 worldLocation, float notches) {
    if (inputBlocked()) {
        return false;
    }
    for (const auto& l : ordered(EventListener::Type::ScrollWheel)) {
        auto& listener = static_cast<ScrollWheelListener&>(*l);
        if (hears(listener) && listener.onScroll) {
            auto handler = listener.onScroll;
            // The first handler to return true ends the walk. False from this method means that
            // input was blocked or nobody took the turn.
            if (handler(worldLocation, notches)) {
                return true;
            }
        }
    }
    return false;
}

// A walk in dispatchClaimed has its own list and goes on; the one in dispatchTouchBegan sees
// touchActive_ false and stops.
void EventDispatcher::resetTouch() {
    claimers_.clear();
    touchActive_ = false;
}

} // namespace engine
