// Delivers touches, keys and custom events to listeners. Walk order: fixed
// priorities below zero ascending, then scene-graph listeners from the topmost
// drawn node down, then fixed priorities above zero; equal priorities in order
// of registration. Listeners may add or remove listeners while they are called.
// Removing one listener, or all of a node's, costs the same however many others
// are registered, so tearing down a scene is linear in its listeners.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/CustomEventListener.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/KeyboardListener.h"
#include "engine/events/ListenerGraph.h"
#include "engine/events/ScrollWheelListener.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class EventDispatcher {
public:
    // The graph answers for the owners of scene-graph listeners; it outlives
    // the dispatcher.
    explicit EventDispatcher(ListenerGraph& graph) : graph_(graph) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Scene-graph priority: heard only while `node` is running.
    void addListener(Ref<EventListener> listener, ListenerOwner* node);
    // Fixed priority; 0 is reserved for scene-graph listeners and is refused.
    void addListener(Ref<EventListener> listener, int fixedPriority);
    void removeListener(EventListener* listener);
    void removeListenersForNode(ListenerOwner* node, bool withChildren);
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners_.size() - holes_; }

    // Synchronous; a handler that dispatches again nests.
    void dispatchCustomEvent(std::string_view name, void* userData = nullptr);

    // Front-end entry points, in world (design) coordinates. A touch that begins
    // while input is blocked (a fade, a scene change asked for) is ignored in all
    // its phases.
    void dispatchTouchBegan(Vec2 worldLocation);
    void dispatchTouchMoved(Vec2 worldLocation);
    void dispatchTouchEnded(Vec2 worldLocation);
    void dispatchTouchCancelled(Vec2 worldLocation);
    void dispatchKeyPressed(KeyCode key);
    // True when a listener claimed the key, or input is blocked (a fade).
    bool dispatchKeyReleased(KeyCode key);
    // True when a listener took the turn.
    bool dispatchScrollWheel(Vec2 worldLocation, float notches);

    // Forgets the touch in progress without telling anyone (a scene swap).
    void resetTouch();

    // How the last touch that began went: taken by a listener, taken by none, or
    // ignored because input was blocked. The headless driver reports the last two.
    enum class BeganTouch { Taken, NobodyTook, Blocked };
    BeganTouch lastBeganTouch() const { return lastBegan_; }

private:
    enum class Phase { Moved, Ended, Cancelled };

    void add(Ref<EventListener> listener);
    // Takes the listener out of the list, leaving a hole, into `removed`.
    void vacate(EventListener& listener, std::vector<Ref<EventListener>>& removed);
    void removeFromNodeIndex(EventListener& listener);
    void compactIfSparse();
    bool hears(const EventListener& listener) const;
    std::vector<Ref<EventListener>> ordered(EventListener::Type type) const;
    void dispatchClaimed(Phase phase, Vec2 worldLocation);
    bool inputBlocked() const;

    ListenerGraph& graph_;
    // In order of registration, with null holes where listeners were removed;
    // squeezed once holes make up most of it, which keeps the order. Walks sort
    // it stably, so equals stay in order of registration.
    std::vector<Ref<EventListener>> listeners_;
    std::size_t holes_ = 0;
    // The first scene-graph listener of each node; the others follow it through
    // nextOfNode_, in order of registration. One pointer per node, since a
    // scene binds listeners to many of its nodes.
    std::unordered_map<ListenerOwner*, EventListener*> byNode_;

    Touch touch_;
    bool touchActive_ = false;
    std::vector<Ref<TouchReceiver>> claimers_;
    BeganTouch lastBegan_ = BeganTouch::Taken;
};

} // namespace engine
