// The vertical offset of a scroll view's content and how it moves: drags with a
// rubber-band overshoot, bounce back, inertia and timed scrolls. Pure arithmetic
// on a time step, so the view's behaviour is testable without a node tree.
#pragma once

namespace engine {

class ScrollMotion {
public:
    enum class Edge { Top, Bottom };

    // Content shorter than the view counts as exactly as tall as the view.
    void setViewHeight(float height);
    void setContentHeight(float height);
    float viewHeight() const { return viewHeight_; }
    float contentHeight() const;

    // The offset is the content's y inside the view: minOffset() shows the top of
    // the content, 0 shows its bottom.
    float minOffset() const { return viewHeight_ - contentHeight(); }
    float maxOffset() const { return 0; }
    float offset() const { return offset_; }
    // Places the content at once, clamped into range; stops any motion.
    void setOffset(float offset);

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool bounceEnabled() const { return bounce_; }
    void setInertiaEnabled(bool enabled) { inertia_ = enabled; }
    bool inertiaEnabled() const { return inertia_; }

    // A drag: the finger's vertical travel moves the content one to one within
    // range, with a damped overshoot past the ends when bounce is on. Times are
    // the clock's seconds; they give the release velocity.
    void beginDrag(double time);
    void dragBy(float dy, double time);
    void endDrag(double time);
    bool dragging() const { return dragging_; }

    void jumpTo(Edge edge);
    // Eases out when attenuated, else linear; a duration of zero or less jumps.
    void scrollTo(Edge edge, float seconds, bool attenuated);
    // Stops inertia and timed scrolls where they are (a new touch catches the content).
    void stop();

    // Advances inertia, bounce back or a timed scroll; true when the offset changed.
    bool step(float dt);
    bool moving() const { return mode_ != Mode::Idle; }
    float velocity() const { return velocity_; }

    // Seconds a bounce back takes to settle on the nearest end.
    static constexpr float BOUNCE_SECONDS = 0.3f;

private:
    enum class Mode { Idle, Inertia, Overshoot, Animate };

    float clampOffset(float offset) const;
    float overshoot(float offset) const;
    float rubberBand(float raw) const;
    float unRubberBand(float offset) const;
    float edgeOffset(Edge edge) const { return edge == Edge::Top ? minOffset() : maxOffset(); }
    void startBounceBack();
    void animateTo(float target, float seconds, bool easeOut);

    float viewHeight_ = 0;
    float contentHeight_ = 0;
    float offset_ = 0;
    bool bounce_ = false;
    bool inertia_ = true;

    bool dragging_ = false;
    float dragRaw_ = 0;
    // The last few finger moves: the release velocity is measured over them.
    struct Sample {
        double start;
        double end;
        float dy;
    };
    static constexpr int SAMPLES = 8;
    Sample samples_[SAMPLES] = {};
    int sampleCount_ = 0;
    int sampleNext_ = 0;
    double lastMoveTime_ = 0;

    Mode mode_ = Mode::Idle;
    float velocity_ = 0;
    float animFrom_ = 0;
    float animTo_ = 0;
    float animElapsed_ = 0;
    float animDuration_ = 0;
    bool animEaseOut_ = false;
    // A timed scroll follows its edge, so content that grows meanwhile still ends at it.
    bool animFollowsEdge_ = false;
    Edge animEdge_ = Edge::Bottom;
};

} // namespace engine
