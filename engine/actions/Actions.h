// Short factories for the actions, so call sites read as the behaviour:
// node->runAction(sequence(delay(0.4), show(), delay(1.0))).
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"

#include <functional>
#include <vector>

namespace engine {

inline Ref<Action> delay(double seconds) {
    return makeRef<Delay>(seconds);
}
// The delta adds to whatever else moves the node, while moveTo overwrites the position on each
// step.
inline Ref<Action> moveBy(double seconds, Vec2 delta) {
    return makeRef<MoveBy>(seconds, delta);
}
inline Ref<Action> moveTo(double seconds, Vec2 end) {
    return makeRef<MoveTo>(seconds, end);
}
inline Ref<Action> scaleTo(double seconds, float scale) {
    return makeRef<ScaleTo>(seconds, scale, scale);
}
inline Ref<Action> scaleTo(double seconds, float scaleX, float scaleY) {
    return makeRef<ScaleTo>(seconds, scaleX, scaleY);
}
inline Ref<Action> fadeTo(double seconds, uint8_t opacity) {
    return makeRef<FadeTo>(seconds, opacity);
}
// Fades from the opacity found at start, not from 0, so a node already at 255 shows no change.
inline Ref<Action> fadeIn(double seconds) {
    return makeRef<FadeTo>(seconds, uint8_t{255});
}
inline Ref<Action> fadeOut(double seconds) {
    return makeRef<FadeTo>(seconds, uint8_t{0});
}
inline Ref<Action> rotateBy(double seconds, float degrees) {
    return makeRef<RotateBy>(seconds, degrees);
}
// With duration 0 it takes effect on its first step and hands that step's whole dt on.
inline Ref<Action> show() {
    return makeRef<Show>();
}
inline Ref<Action> hide() {
    return makeRef<Hide>();
}
inline Ref<Action> callFunc(std::function<void()> function) {
    return makeRef<CallFunc>(std::move(function));
}
// Cleanup also drops the node's other actions and timers.
inline Ref<Action> removeSelf() {
    return makeRef<RemoveSelf>();
}
// Its step() stays negative, so it runs until stopped or removed. The same inner object is
// restarted each round, so it should not be running elsewhere too.
inline Ref<Action> repeatForever(Ref<Action> inner) {
    return makeRef<RepeatForever>(std::move(inner));
}
inline Ref<Action> sequence(std::vector<Ref<Action>> actions) {
    return makeRef<Sequence>(std::move(actions));
}
// Gathers separate arguments, in order, into the vector form.
template <class... Actions> Ref<Action> sequence(Ref<Action> first, Actions... rest) {
    return makeRef<Sequence>(std::vector<Ref<Action>>{std::move(first), std::move(rest)...});
}

} // namespace engine
