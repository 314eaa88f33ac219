// The timed actions: wait, move, scale, fade and rotate. Move-by and rotate-by
// are relative, so two of them running on one node add up.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/MotionPreference.h"
#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

// Relies on the base's empty update(); only the elapsed time matters.
class Delay : public Action {
public:
    explicit Delay(double seconds) : Action(seconds) {}
};

class MoveBy : public Action {
public:
    MoveBy(double seconds, Vec2 delta) : Action(motionSeconds(seconds)), delta_(delta) {}

protected:
    void onStart() override;
    void update(float progress) override;

private:
    Vec2 delta_;
    Vec2 start_;
    // Part of delta_ already added, so the next step adds just the difference.
    Vec2 applied_;
    // Position after the last step; finding another one at the next step means something else
    // moved the node.
    Vec2 lastSet_;
    // Once false, it stays so until the next start, and the final step then adds the remainder
    // instead of landing on start_ + delta_.
    bool undisturbed_ = true;
};

class MoveTo : public Action {
public:
    MoveTo(double seconds, Vec2 end) : Action(motionSeconds(seconds)), end_(end) {}

protected:
    void onStart() override;
    void update(float progress) override;

private:
    Vec2 end_;
    Vec2 start_;
};

class ScaleTo : public Action {
public:
    ScaleTo(double seconds, float scaleX, float scaleY)
        : Action(seconds), endX_(scaleX), endY_(scaleY) {}

protected:
    void onStart() override;
    void update(float progress) override;

private:
    float endX_, endY_;
    // Replaced by the target's real scale in onStart().
    float startX_ = 1, startY_ = 1;
};

class FadeTo : public Action {
public:
    FadeTo(double seconds, uint8_t opacity) : Action(motionSeconds(seconds)), end_(opacity) {}

protected:
    void onStart() override;
    void update(float progress) override;

private:
    uint8_t end_;
    uint8_t start_ = 255;
};

// Sums differences without snapping to an end angle, so float rounding may remain.
class RotateBy : public Action {
public:
    RotateBy(double seconds, float degrees) : Action(seconds), degrees_(degrees) {}

protected:
    void onStart() override;
    void update(float progress) override;

private:
    float degrees_;
    float applied_ = 0;
};

} // namespace engine
