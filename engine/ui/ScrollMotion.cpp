// Scroll arithmetic: exponential decay for inertia, the rubber-band curve for
// overshoot, and eased interpolation for bounce back and timed scrolls.
#include "engine/ui/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How stiff the overshoot is: the share of finger travel kept at the very end.
constexpr float RUBBER_BAND = 0.55f;
// Inertia loses speed by e every INERTIA_TAU seconds, much faster past an end.
constexpr float INERTIA_TAU = 0.325f;
constexpr float OVERSHOOT_TAU = 0.05f;
constexpr float STOP_SPEED = 10.0f;
constexpr float OVERSHOOT_STOP_SPEED = 50.0f;
constexpr float MAX_SPEED = 8000.0f;
// Only the finger's last tenth of a second counts for the release velocity, so a
// drag that paused before lifting does not fling.
constexpr double VELOCITY_WINDOW = 0.1;

float easeOutCubic(float t) {
    float u = 1 - t;
    return 1 - u * u * u;
}

} // namespace

void ScrollMotion::setViewHeight(float height) {
    viewHeight_ = std::max(0.0f, height);
    if (!dragging_ && !(mode_ == Mode::Animate && animFollowsEdge_)) {
        setOffset(offset_);
    }
}

void ScrollMotion::setContentHeight(float height) {
    contentHeight_ = std::max(0.0f, height);
    // An edge-following animation re-aims by itself; anything else keeps y and is
    // clamped. A drag in progress is left alone: its release bounces into range.
    if (!dragging_ && !(mode_ == Mode::Animate && animFollowsEdge_)) {
        float clamped = clampOffset(offset_);
        if (clamped != offset_) {
            setOffset(clamped);
        }
    }
}

float ScrollMotion::contentHeight() const {
    return std::max(contentHeight_, viewHeight_);
}

float ScrollMotion::clampOffset(float offset) const {
    return std::clamp(offset, minOffset(), maxOffset());
}

float ScrollMotion::overshoot(float offset) const {
    return offset - clampOffset(offset);
}

void ScrollMotion::setOffset(float offset) {
    offset_ = clampOffset(offset);
    mode_ = Mode::Idle;
    velocity_ = 0;
    if (dragging_) {
        dragRaw_ = offset_;
    }
}

float ScrollMotion::rubberBand(float raw) const {
    float excess = overshoot(raw);
    if (excess == 0 || viewHeight_ <= 0) {
        return clampOffset(raw);
    }
    float d = viewHeight_;
    float a = std::fabs(excess);
    float damped = d * (1 - 1 / (a * RUBBER_BAND / d + 1));
    return clampOffset(raw) + std::copysign(damped, excess);
}

float ScrollMotion::unRubberBand(float offset) const {
    float excess = overshoot(offset);
    if (excess == 0 || viewHeight_ <= 0) {
        return offset;
    }
    float d = viewHeight_;
    float o = std::min(std::fabs(excess), d * 0.99f);
    float raw = o * d / (RUBBER_BAND * (d - o));
    return clampOffset(offset) + std::copysign(raw, excess);
}

void ScrollMotion::beginDrag(double time) {
    stop();
    dragging_ = true;
    dragRaw_ = bounce_ ? unRubberBand(offset_) : offset_;
    sampleCount_ = 0;
    sampleNext_ = 0;
    lastMoveTime_ = time;
}

void ScrollMotion::dragBy(float dy, double time) {
    if (!dragging_) {
        return;
    }
    samples_[sampleNext_] = {lastMoveTime_, time, dy};
    sampleNext_ = (sampleNext_ + 1) % SAMPLES;
    sampleCount_ = std::min(sampleCount_ + 1, SAMPLES);
    lastMoveTime_ = time;

    if (bounce_) {
        dragRaw_ += dy;
        offset_ = rubberBand(dragRaw_);
    } else {
        dragRaw_ = clampOffset(dragRaw_ + dy);
        offset_ = dragRaw_;
    }
}

void ScrollMotion::endDrag(double time) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;

    float travel = 0;
    double earliest = time;
    for (int i = 0; i < sampleCount_; ++i) {
        const Sample& s = samples_[i];
        if (s.end >= time - VELOCITY_WINDOW) {
            travel += s.dy;
            earliest = std::min(earliest, s.start);
        }
    }
    double span = time - earliest;
    float speed = span > 0 ? static_cast<float>(travel / span) : 0.0f;
    velocity_ = std::clamp(speed, -MAX_SPEED, MAX_SPEED);

    if (overshoot(offset_) != 0) {
        startBounceBack();
    } else if (inertia_ && std::fabs(velocity_) > STOP_SPEED) {
        mode_ = Mode::Inertia;
    } else {
        mode_ = Mode::Idle;
        velocity_ = 0;
    }
}

void ScrollMotion::jumpTo(Edge edge) {
    dragging_ = false;
    setOffset(edgeOffset(edge));
}

void ScrollMotion::scrollTo(Edge edge, float seconds, bool attenuated) {
    if (seconds <= 0) {
        jumpTo(edge);
        return;
    }
    dragging_ = false;
    animateTo(edgeOffset(edge), seconds, attenuated);
    animFollowsEdge_ = true;
    animEdge_ = edge;
}

void ScrollMotion::stop() {
    mode_ = Mode::Idle;
    velocity_ = 0;
}

void ScrollMotion::animateTo(float target, float seconds, bool easeOut) {
    mode_ = Mode::Animate;
    velocity_ = 0;
    animFrom_ = offset_;
    animTo_ = target;
    animElapsed_ = 0;
    animDuration_ = seconds;
    animEaseOut_ = easeOut;
    animFollowsEdge_ = false;
}

void ScrollMotion::startBounceBack() {
    // Past the top end the nearest edge is the top of the content, past 0 its bottom.
    Edge edge = offset_ < minOffset() ? Edge::Top : Edge::Bottom;
    animateTo(edgeOffset(edge), BOUNCE_SECONDS, true);
    animFollowsEdge_ = true;
    animEdge_ = edge;
}

bool ScrollMotion::step(float dt) {
    if (mode_ == Mode::Idle || dragging_ || dt <= 0) {
        return false;
    }
    float before = offset_;
    switch (mode_) {
    case Mode::Inertia: {
        float decay = std::exp(-dt / INERTIA_TAU);
        offset_ += velocity_ * INERTIA_TAU * (1 - decay);
        velocity_ *= decay;
        if (overshoot(offset_) != 0) {
            if (!bounce_) {
                offset_ = clampOffset(offset_);
                stop();
                break;
            }
            mode_ = Mode::Overshoot;
        } else if (std::fabs(velocity_) < STOP_SPEED) {
            stop();
        }
        break;
    }
    case Mode::Overshoot: {
        float decay = std::exp(-dt / OVERSHOOT_TAU);
        offset_ += velocity_ * OVERSHOOT_TAU * (1 - decay);
        velocity_ *= decay;
        // Never further out than the rubber band would let a finger pull it.
        float limit = viewHeight_ * RUBBER_BAND * 0.5f;
        float excess = overshoot(offset_);
        if (std::fabs(excess) > limit) {
            offset_ = clampOffset(offset_) + std::copysign(limit, excess);
        }
        if (std::fabs(velocity_) < OVERSHOOT_STOP_SPEED || excess == 0) {
            startBounceBack();
        }
        break;
    }
    case Mode::Animate: {
        animElapsed_ += dt;
        float target = animFollowsEdge_ ? edgeOffset(animEdge_) : animTo_;
        float t = animDuration_ > 0 ? std::min(1.0f, animElapsed_ / animDuration_) : 1.0f;
        float eased = animEaseOut_ ? easeOutCubic(t) : t;
        offset_ = animFrom_ + (target - animFrom_) * eased;
        if (t >= 1) {
            offset_ = target;
            stop();
        }
        break;
    }
    case Mode::Idle:
        break;
    }
    return offset_ != before;
}

} // namespace engine
