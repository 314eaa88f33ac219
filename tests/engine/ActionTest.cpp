// Actions on the virtual clock: completion frames, exact end values, sequences
// carrying overshoot, relative moves adding up, and handlers changing the tree.
#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks the action system by stepping the director by hand, so that time moves only when a test
// says so. The fixture puts one node on a running scene; tests start actions on it, advance a
// known number of frames and compare the node's state. Durations are mostly whole numbers of
// sixtieths of a second, which makes the finishing frame exact: 0.2 s is 12 frames. The director
// is a shared instance, so it is reset before and after each test.
constexpr double FRAME = 1.0 / 60;

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        node = nullptr;
        scene = nullptr;
        Director::reset();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::instance().stepFrame(FRAME);
            // Counted after the step, so a callback running inside a step still sees the number of
            // finished frames and has to add 1 to name its own.
            ++frame;
        }
    }
    Ref<Scene> scene;
    Ref<Node> node;
    int frame = 0;
};

} // namespace

TEST_F(ActionTest, DelayShowDelaySequenceLandsOnTimeAtSixtyFrames) {
    node->setVisible(false);
    int shownAt = -1, doneAt = -1;
    // 0.4 s is 24 frames and 1.4 s is 84. show() and the callbacks take no time, so they run in
    // the frame that ends the delay before them.
    node->runAction(sequence(delay(0.4), show(), callFunc([&] { shownAt = frame + 1; }), delay(1.0),
                             callFunc([&] { doneAt = frame + 1; })));
    frames(100);
    EXPECT_EQ(shownAt, 24);
    EXPECT_EQ(doneAt, 84);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(ActionTest, TimedActionsCompleteOnTheirFrameWithTheExactEndValue) {
    node->setPosition(3.3f, 7.7f);
    node->runAction(moveBy(0.2, {0, 123.4f}));
    frames(11);
    EXPECT_LT(node->positionY(), 7.7f + 123.4f);
    frames(1);
    // Compared without tolerance: the twelfth frame has to land on the end value itself, although
    // twelve steps of 1/60 need not sum to exactly 0.2.
    EXPECT_EQ(node->position(), Vec2(3.3f, 7.7f + 123.4f));
    EXPECT_EQ(node->runningActionCount(), 0u);

    node->runAction(moveTo(0.25, {1, 2}));
    node->runAction(scaleTo(0.25, 0.3f));
    node->runAction(fadeTo(0.25, 17));
    node->runAction(rotateBy(0.25, 45));
    // 0.25 s is 15 frames, and the four actions run side by side on the same node.
    frames(15);
    EXPECT_EQ(node->position(), Vec2(1, 2));
    EXPECT_EQ(node->scale(), 0.3f);
    EXPECT_EQ(node->opacity(), 17);
    EXPECT_NEAR(node->rotation(), 45, 1e-4);
    node->runAction(sequence(fadeOut(0.1), fadeIn(0.1)));
    frames(6);
    EXPECT_EQ(node->opacity(), 0);
    frames(6);
    EXPECT_EQ(node->opacity(), 255);
}

TEST_F(ActionTest, OverlappingMoveBysAddUp) {
    node->runAction(moveBy(0.2, {0, 100}));
    frames(6);
    // Starts at 50, halfway through the first move. Each move must add only its own share: 150 at
    // frame 12, when the first ends, and 200 at frame 18. Positions worked out from a remembered
    // start would overwrite each other.
    node->runAction(moveBy(0.2, {0, 100}));
    frames(30);
    EXPECT_NEAR(node->positionY(), 200, 1e-3);
}

TEST_F(ActionTest, AnActionStartedDuringAFrameFirstStepsInTheNext) {
    node->scheduleOnce("k", 0.1, [&] { node->runAction(moveBy(0.1, {60, 0})); });
    frames(6); // the timer fires on frame 6 and starts the move
    EXPECT_EQ(node->positionX(), 0);
    // Five of the move's six frames. Had it already stepped in the frame that started it, it would
    // be finished here.
    frames(5);
    EXPECT_LT(node->positionX(), 60);
    frames(1);
    EXPECT_EQ(node->positionX(), 60);
}

TEST_F(ActionTest, HandlersMayStopActionsAndRemoveTheirNode) {
    // A node removing itself in its own action, with nothing else holding it.
    WeakRef<Node> watch(node.get());
    int after = 0;
    node->runAction(sequence(delay(0.1), removeSelf(), callFunc([&] { ++after; })));
    node->runAction(moveBy(1, {10, 0}));
    // Leaves the scene as the node's holder, so removeSelf() on frame 6 frees it while its own
    // sequence and an unfinished move are still running. The callback after it must then never
    // run.
    node = nullptr;
    frames(10);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(after, 0);

    // A callback stopping every action of its own node, the running one included.
    auto other = Node::create();
    scene->addChild(other);
    int calls = 0;
    other->runAction(repeatForever(sequence(delay(0.05), callFunc([&] {
                                                ++calls;
                                                other->stopAllActions();
                                            }))));
    other->runAction(moveBy(1, {10, 0}));
    frames(60);
    // The first round ends on frame 3; without the stop, 60 frames would give 20 calls.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other->runningActionCount(), 0u);
    EXPECT_LT(other->positionX(), 10);
}

TEST_F(ActionTest, StoppingByTagAndForASubtree) {
    auto child = Node::create();
    node->addChild(child);
    auto tagged = moveBy(1, {100, 0});
    tagged->setTag(4);
    node->runAction(tagged);
    node->runAction(moveBy(1, {0, 100}));
    child->runAction(moveBy(1, {0, 100}));
    EXPECT_EQ(node->actionByTag(4), tagged.get());
    // Stopped before any frame has run, so x stays at exactly 0 while the untagged move goes on.
    node->stopActionByTag(4);
    frames(30);
    EXPECT_EQ(node->positionX(), 0);
    EXPECT_GT(node->positionY(), 0);
    node->stopAllActionsInSubtree();
    EXPECT_EQ(node->runningActionCount(), 0u);
    EXPECT_EQ(child->runningActionCount(), 0u);
}

TEST_F(ActionTest, RepeatForeverRestartsCarryingTheOverflow) {
    int ticks = 0;
    node->runAction(repeatForever(sequence(delay(0.25), callFunc([&] { ++ticks; }))));
    frames(60);
    // Rounds of 15 frames put the fourth tick on the last frame; a restart that lost one frame per
    // round would tick at 15, 31 and 47 only.
    EXPECT_EQ(ticks, 4);
}

TEST_F(ActionTest, ActionsPauseOffStageAndResumeOnEntry) {
    node->runAction(moveBy(0.5, {50, 0}));
    frames(15);
    // Passing false keeps the half-done move on the node, and the fixture's reference keeps the
    // node alive off stage.
    node->removeFromParent(false);
    frames(60);
    EXPECT_NEAR(node->positionX(), 25, 1e-3);
    scene->addChild(node);
    frames(15);
    EXPECT_EQ(node->positionX(), 50);
}

TEST_F(ActionTest, ASequenceOnUnevenFrameStepsEndsOnTheFrameThatReachesItsDueTime) {
    // Each step's overshoot must be carried into the next action, or the
    // sequence ends late by a few frames.
    const double steps[] = {0.013, 0.029, 0.017, 0.041, 0.007};
    const double due = 0.3 + 0.5 + 0.45;
    double now = 0, before = 0, doneAt = -1;
    node->runAction(
        sequence(delay(0.3), moveBy(0.5, {10, 0}), delay(0.45), callFunc([&] { doneAt = now; })));
    // The time limit ends the loop if the callback never fires; doneAt then stays -1 and the
    // assertion below reports it.
    for (int i = 0; doneAt < 0 && now < 3; ++i) {
        double step = steps[i % 5];
        before = now;
        now += step;
        Director::instance().stepFrame(step);
    }
    ASSERT_GE(doneAt, 0);
    // The due time, 1.25, must fall within the last step. These steps reach 1.236 and then 1.277,
    // so the callback belongs to the latter frame.
    EXPECT_LT(before, due + 1e-9);
    EXPECT_GE(doneAt, due - 1e-9);
    EXPECT_EQ(node->positionX(), 10);
}
