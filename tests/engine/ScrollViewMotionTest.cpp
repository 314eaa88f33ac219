// Scroll offset arithmetic: range, resizing, drags with overshoot, bounce back,
// inertia and timed scrolls, stepped at 60 frames a second.
#include "engine/ui/ScrollMotion.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60;

// Couples a motion with a clock of its own. Drags carry time stamps while steps carry durations,
// and both have to advance together for release speeds to make sense.
struct Clocked {
    ScrollMotion motion;
    double now = 0;

    Clocked(float view, float content) {
        motion.setViewHeight(view);
        motion.setContentHeight(content);
        motion.setBounceEnabled(true);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            now += FRAME;
            motion.step(FRAME);
        }
    }
    // A drag of `moves` equal steps, one a frame, then release on the next frame.
    void drag(float total, int moves) {
        motion.beginDrag(now);
        for (int i = 0; i < moves; ++i) {
            now += FRAME;
            motion.dragBy(total / moves, now);
        }
        // The release comes one frame after the last move, soon enough to count as a flick. A
        // longer gap would read as a pause and end the inertia.
        now += FRAME;
        motion.endDrag(now);
    }
};

} // namespace

TEST(ScrollViewMotion, OffsetRangeRunsFromViewMinusContentToZero) {
    struct Case {
        // The lowest offset is view minus content, 100 - 300 = -200. Content shorter than the view
        // is raised to its height, so 40 gives a range of just 0.
        float content, min;
    } cases[] = {{300, -200}, {100, 0}, {40, 0}};
    for (auto c : cases) {
        Clocked s(100, c.content);
        EXPECT_EQ(s.motion.contentHeight(), std::max(100.0f, c.content));
        EXPECT_EQ(s.motion.minOffset(), c.min);
        s.motion.jumpTo(ScrollMotion::Edge::Top);
        EXPECT_EQ(s.motion.offset(), c.min);
        s.motion.jumpTo(ScrollMotion::Edge::Bottom);
        EXPECT_EQ(s.motion.offset(), 0);
        // Setting an offset clamps at both ends even with bounce enabled; only drags and inertia
        // may go past them.
        s.motion.setOffset(50);
        EXPECT_EQ(s.motion.offset(), 0);
        s.motion.setOffset(-1000);
        EXPECT_EQ(s.motion.offset(), c.min);
    }
}

TEST(ScrollViewMotion, ResizingKeepsOffsetThenClamps) {
    Clocked s(100, 300);
    s.motion.setOffset(-150);
    // -150 lies within the new range of -300 to 0 and stays. A height of 200 then allows only
    // -100, and 50 is raised to 100, which leaves 0.
    s.motion.setContentHeight(400);
    EXPECT_EQ(s.motion.offset(), -150);
    s.motion.setContentHeight(200);
    EXPECT_EQ(s.motion.offset(), -100);
    s.motion.setContentHeight(50);
    EXPECT_EQ(s.motion.offset(), 0);
}

TEST(ScrollViewMotion, DragIsOneToOneInRangeAndDampedPastTheEnds) {
    Clocked s(100, 300);
    s.motion.setOffset(-100);
    s.motion.beginDrag(0);
    s.motion.dragBy(60, 0.1);
    EXPECT_FLOAT_EQ(s.motion.offset(), -40);
    s.motion.dragBy(60, 0.2); // 20 past the bottom end
    EXPECT_GT(s.motion.offset(), 0);
    EXPECT_LT(s.motion.offset(), 20);
    // Coming back lands on -40 only if the drag keeps the finger's undamped position, 20 past the
    // end, and damps just the offset shown. Subtracting 60 from the damped offset would end below
    // -40.
    s.motion.dragBy(-60, 0.3); // back the same way: exactly where it was
    EXPECT_NEAR(s.motion.offset(), -40, 1e-3);
}

TEST(ScrollViewMotion, ReleasePastAnEndBouncesBackWithinTheBounceTime) {
    // From -100, a pull of 150 goes 50 past the bottom end at 0, and one of -400 goes 300 past the
    // top end at -200.
    for (float pull : {150.0f, -400.0f}) {
        Clocked s(100, 300);
        s.motion.setOffset(-100);
        s.drag(pull, 4);
        float edge = pull > 0 ? 0.0f : -200.0f;
        EXPECT_NE(s.motion.offset(), edge);
        EXPECT_TRUE(s.motion.moving());
        // The cast drops any part of a frame, and the extra frame makes up for it.
        s.frames(static_cast<int>(ScrollMotion::BOUNCE_SECONDS * 60) + 1);
        EXPECT_EQ(s.motion.offset(), edge) << pull;
        EXPECT_FALSE(s.motion.moving());
    }
}

TEST(ScrollViewMotion, ContentThatFitsDragsOnlyWithBounce) {
    // 60 units of content are raised to the view's 100, so the only resting offset is 0 and any
    // movement is overshoot.
    Clocked s(100, 60);
    s.motion.beginDrag(0);
    s.motion.dragBy(30, 0.1);
    EXPECT_GT(s.motion.offset(), 0);
    s.motion.endDrag(0.2);
    s.frames(30);
    EXPECT_EQ(s.motion.offset(), 0);

    s.motion.setBounceEnabled(false);
    // The same motion is used again, so the time stamps go on from the first drag and do not
    // restart at 0.
    s.motion.beginDrag(1);
    s.motion.dragBy(30, 1.1);
    EXPECT_EQ(s.motion.offset(), 0);
}

TEST(ScrollViewMotion, FlickCarriesOnAndSettlesInRange) {
    Clocked s(100, 2000);
    // -1900 is the top end, 100 - 2000, so the drag has the whole range ahead of it.
    s.motion.setOffset(-1900);
    s.drag(60, 3); // 60 units in 3 frames: a fast flick upwards
    float released = s.motion.offset();
    EXPECT_TRUE(s.motion.moving());
    s.frames(10);
    EXPECT_GT(s.motion.offset(), released);
    // Ten seconds, ample for the inertia to run out.
    s.frames(600);
    EXPECT_FALSE(s.motion.moving());
    EXPECT_LE(s.motion.offset(), 0);
    EXPECT_GE(s.motion.offset(), s.motion.minOffset());
}

TEST(ScrollViewMotion, FlickIntoAnEndStopsThereOrBouncesBack) {
    for (bool bounce : {false, true}) {
        Clocked s(100, 300);
        s.motion.setBounceEnabled(bounce);
        s.motion.setOffset(-30);
        // The drag ends at -5, still in range, so only the inertia after the release can cross the
        // end at 0.
        s.drag(25, 1);
        bool overshot = false;
        for (int i = 0; i < 120; ++i) {
            s.frames(1);
            // The overshoot lasts a few frames and both runs finish at 0, so it has to be looked
            // for after each frame.
            overshot = overshot || s.motion.offset() > 0;
        }
        EXPECT_EQ(overshot, bounce);
        EXPECT_EQ(s.motion.offset(), 0);
        EXPECT_FALSE(s.motion.moving());
    }
}

TEST(ScrollViewMotion, NoInertiaWhenDisabledOrAfterAPause) {
    Clocked s(100, 2000);
    s.motion.setOffset(-1000);
    s.motion.setInertiaEnabled(false);
    s.drag(60, 3);
    EXPECT_FALSE(s.motion.moving());

    // Inertia is switched back on so that the pause alone must stop the second drag.
    s.motion.setInertiaEnabled(true);
    s.motion.beginDrag(s.now);
    s.motion.dragBy(60, s.now + FRAME);
    s.motion.endDrag(s.now + 0.5); // held still for half a second before lifting
    EXPECT_FALSE(s.motion.moving());
}

TEST(ScrollViewMotion, TimedScrollArrivesAtItsEndOnTime) {
    for (bool attenuated : {false, true}) {
        Clocked s(100, 400);
        s.motion.scrollTo(ScrollMotion::Edge::Top, 0.5f, attenuated);
        // Half of the 30 frames that 0.5 s takes: the offset must be under way, strictly between
        // the ends.
        s.frames(15);
        EXPECT_LT(s.motion.offset(), 0);
        EXPECT_GT(s.motion.offset(), -300);
        // The lowest offset drops from -300 to -500 in mid-scroll. The scroll has to follow the
        // edge, not the offset the edge had at the start, and still arrive on time.
        s.motion.setContentHeight(600); // the top moved away meanwhile
        s.frames(15);
        EXPECT_EQ(s.motion.offset(), -500);
        EXPECT_FALSE(s.motion.moving());
    }
    Clocked s(100, 400);
    // With no duration the offset is in place at once, before any step.
    s.motion.scrollTo(ScrollMotion::Edge::Top, 0, true);
    EXPECT_EQ(s.motion.offset(), -300);
}
