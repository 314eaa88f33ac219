// Keyed timers on the virtual clock: due frames, re-arming, ordering, pausing
// with the stage, repeating timers and dead targets.
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;

// A bare object that is not a Node, so its timers do not depend on being on stage.
struct Target : Object {};

class SchedulerTest : public ::testing::Test {
protected:
    // Each test starts with a clock and timer list of its own, and leaves none behind.
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
    Director& director() { return Director::instance(); }
    Scheduler& scheduler() { return director().scheduler(); }
    // Runs frames until `done` or the limit; returns the frame count run.
    int framesUntil(const bool& done, int limit = 1000) {
        // `done` refers to the variable the timer callback writes, so a change made inside
        // stepFrame() is seen right after it. Frames count from 1, and -1 after the limit can
        // never equal an expected frame.
        for (int frame = 1; frame <= limit; ++frame) {
            director().stepFrame(FRAME);
            if (done) {
                return frame;
            }
        }
        return -1;
    }
};

} // namespace

TEST_F(SchedulerTest, OneShotFiresInTheFirstFrameAtOrAfterItsDueTime) {
    struct Case {
        double seconds;
        int frame;
    };
    // 0.6 s is 36 frames and 2.0 s is 120, and adding up that many rounded steps must still count
    // as reaching the due time. 0.61 s is 36.6 frames, so it waits for the 37th. A delay of 0
    // fires in the first frame, not inside schedule().
    for (Case c : {Case{0.6, 36}, Case{2.0, 120}, Case{0.61, 37}, Case{0, 1}}) {
        SCOPED_TRACE(c.seconds);
        Director::reset();
        auto target = makeRef<Target>();
        bool fired = false;
        scheduler().schedule(target.get(), "k", c.seconds, [&] { fired = true; });
        EXPECT_EQ(framesUntil(fired), c.frame);
        EXPECT_FALSE(scheduler().isScheduled(target.get(), "k"));
    }
}

TEST_F(SchedulerTest, ReArmingAPendingKeyRestartsItFromNow) {
    auto target = makeRef<Target>();
    int fired = 0;
    scheduler().schedule(target.get(), "delay-tap", 0.6, [&] { ++fired; });
    for (int i = 0; i < 30; ++i) {
        director().stepFrame(FRAME);
    }
    // Half a second has passed, so the first timer was 6 frames short of firing. The new delay
    // counts 36 frames from here: after 35 nothing may have run, although the old due time is long
    // past. Adding 10 tells the callbacks apart, as the old one would leave 1 and both together
    // 11.
    scheduler().schedule(target.get(), "delay-tap", 0.6, [&] { fired += 10; });
    for (int i = 0; i < 35; ++i) {
        director().stepFrame(FRAME);
    }
    EXPECT_EQ(fired, 0);
    director().stepFrame(FRAME);
    EXPECT_EQ(fired, 10); // only the re-armed callback, once
    EXPECT_EQ(scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, TimersDueInOneFrameFireInOrderOfDueTime) {
    auto a = makeRef<Target>();
    auto b = makeRef<Target>();
    std::vector<std::string> order;
    scheduler().schedule(a.get(), "late", 0.3, [&] { order.push_back("late"); });
    scheduler().schedule(b.get(), "early", 0.1, [&] { order.push_back("early"); });
    scheduler().schedule(a.get(), "middle", 0.2, [&] { order.push_back("middle"); });
    scheduler().schedule(b.get(), "tie", 0.2, [&] { order.push_back("tie"); });
    // One long step makes all four due at once, so the order must come from the due times. The two
    // targets alternate, which would expose grouping by target, and the tie at 0.2 goes to the
    // timer scheduled first.
    director().stepFrame(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "middle", "tie", "late"}));
}

TEST_F(SchedulerTest, CancellingByKeyAndByTarget) {
    auto target = makeRef<Target>();
    int fired = 0;
    scheduler().schedule(target.get(), "a", 0.1, [&] { ++fired; });
    scheduler().schedule(target.get(), "b", 0.1, [&] { ++fired; });
    scheduler().schedule(target.get(), "c", 0.1, [&] { ++fired; });
    scheduler().unschedule(target.get(), "a");
    EXPECT_FALSE(scheduler().isScheduled(target.get(), "a"));
    EXPECT_TRUE(scheduler().isScheduled(target.get(), "b"));
    // Half the delay passes before the rest are cancelled, so the timers are already counting when
    // they go.
    director().stepFrame(0.05);
    scheduler().unscheduleAll(target.get());
    // Far beyond 0.1, so a timer left behind would show.
    director().stepFrame(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, ACallbackReArmingItsOwnKeyWaitsForTheNextFrame) {
    auto target = makeRef<Target>();
    int fired = 0;
    // The callback names itself, which is why it has a std::function type and not auto. It is
    // captured by reference and must outlive the frames that run it.
    std::function<void()> again = [&] {
        ++fired;
        scheduler().schedule(target.get(), "k", 0, again);
    };
    scheduler().schedule(target.get(), "k", 0, again);
    // With a delay of 0 the re-armed timer is due again at once. Firing it within the same step
    // would never end.
    director().stepFrame(FRAME);
    EXPECT_EQ(fired, 1);
    director().stepFrame(FRAME);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, NodeTimersCountOnlyWhileTheNodeIsOnStage) {
    auto scene = Scene::create();
    director().runWithScene(scene);
    auto node = Node::create();
    bool fired = false;
    node->scheduleOnce("k", 0.5, [&] { fired = true; });
    // Twice the delay, and still nothing may fire.
    director().stepFrame(1.0); // off stage: nothing counts
    EXPECT_FALSE(fired);
    scene->addChild(node);
    director().stepFrame(0.3);
    // The timer has used 0.3 of its 0.5 s. Removal must keep the remaining 0.2, which the two
    // steps of 0.1 after the return use up; the 5 s spent off stage do not count.
    node->removeFromParent(false);
    director().stepFrame(5.0);
    EXPECT_FALSE(fired);
    scene->addChild(node);
    director().stepFrame(0.1);
    EXPECT_FALSE(fired);
    director().stepFrame(0.1);
    EXPECT_TRUE(fired);

    // A non-node target always runs.
    auto plain = makeRef<Target>();
    bool plainFired = false;
    scheduler().schedule(plain.get(), "flushCallback", 2.0, [&] { plainFired = true; });
    director().stepFrame(2.0);
    EXPECT_TRUE(plainFired);
}

TEST_F(SchedulerTest, RepeatingTimerFiresEveryIntervalWithTheElapsedTime) {
    auto target = makeRef<Target>();
    std::vector<double> elapsed;
    scheduler().scheduleRepeating(target.get(), "tick", 0.1, [&](double dt) {
        elapsed.push_back(dt);
        if (elapsed.size() == 3) {
            // The timer cancels itself from inside its own callback. With steps of 0.05 it fires
            // on every second one, so the third call comes at step 6 and the 54 steps left must
            // add nothing.
            scheduler().unschedule(target.get(), "tick");
        }
    });
    for (int i = 0; i < 60; ++i) {
        director().stepFrame(0.05);
    }
    ASSERT_EQ(elapsed.size(), 3u);
    for (double dt : elapsed) {
        EXPECT_NEAR(dt, 0.1, 1e-9);
    }
}

TEST_F(SchedulerTest, ATimerOfADeadTargetNeverFires) {
    bool fired = false;
    {
        // The inner scope drops the test's only reference before the timer is due, so the
        // scheduler must neither keep the target alive nor call on its behalf.
        auto target = makeRef<Target>();
        scheduler().schedule(target.get(), "k", 0.1, [&] { fired = true; });
    }
    director().stepFrame(1);
    EXPECT_FALSE(fired);
    // The dead target's entry has to be removed too, not merely skipped.
    EXPECT_EQ(scheduler().timerCount(), 0u);
}
