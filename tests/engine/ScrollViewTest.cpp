// Scroll view behaviour on the virtual clock: the container's range, drags with
// bounce back, and the sharing of presses with child widgets.
#include "WidgetTestStage.h"

#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::testing;

namespace {

// A 400 x 300 view at (100, 100) holding 1000 units of content, top shown, with a
// 100 x 50 child widget whose centre sits at (300, 250) in the world.
struct ScrollFixture : ::testing::Test {
    WidgetTestStage stage;
    Ref<ScrollView> view = ScrollView::create({400, 300});
    Ref<Widget> child = Widget::create();
    TouchRecord viewRecord;
    TouchRecord childRecord;

    void SetUp() override {
        view->setPosition(100, 100);
        view->setBounceEnabled(true);
        view->setInnerContainerSize({400, 1000});
        child->setContentSize({100, 50});
        child->setTouchEnabled(true);
        child->setPosition(200, 850); // 850 - 700 + 100 = 250 in the world
        view->innerContainer()->addChild(child);
        stage.scene->addChild(view);
        // The top offset follows from the sizes, 300 - 1000 = -700, so the jump comes after they
        // are set.
        view->jumpToTop();
        // As the tests read these logs, a press gives B, a move M and a lift E followed by c for
        // the click, or C alone when the press is cancelled.
        viewRecord.attach(*view);
        childRecord.attach(*child);
    }
    // The container's y is the scroll offset: -700 shows the top, 0 the bottom.
    float offset() const { return view->innerContainer()->positionY(); }
};

} // namespace

TEST_F(ScrollFixture, ContainerIsNeverSmallerThanTheViewAndKeepsYOnResize) {
    EXPECT_EQ(offset(), -700);
    view->jumpToBottom();
    EXPECT_EQ(offset(), 0);

    // Smaller than the view both ways, so it is raised to 400 x 300 and nothing is left to scroll.
    view->setInnerContainerSize({100, 100});
    EXPECT_EQ(view->innerContainerSize(), Size(400, 300));
    EXPECT_EQ(view->minVerticalOffset(), 0);

    view->setInnerContainerSize({400, 1000});
    view->jumpToTop();
    view->innerContainer()->setPositionY(-500);
    // The range now reaches -900, so -500 stays. With 500 units of content it ends at 300 - 500 =
    // -200, and the offset is pulled up to that.
    view->setInnerContainerSize({400, 1200});
    EXPECT_EQ(offset(), -500);
    view->setInnerContainerSize({400, 500});
    EXPECT_EQ(offset(), -200);
}

TEST_F(ScrollFixture, DragOnTheViewFollowsTheFingerAndBouncesBack) {
    // Without inertia only the finger and the bounce move the content, so the offsets can be
    // checked exactly.
    view->setInertiaScrollEnabled(false);
    stage.down(150, 150);
    stage.move(150, 250);
    EXPECT_EQ(offset(), -600);
    stage.move(150, 150);
    stage.move(150, 100); // 50 past the top end: damped
    EXPECT_LT(offset(), -700);
    EXPECT_GT(offset(), -750);
    stage.up(150, 100);
    // The extra frames cover the part of a frame lost in the cast and leave the view a frame to
    // come to rest.
    stage.frames(static_cast<int>(ScrollMotion::BOUNCE_SECONDS * 60) + 2);
    EXPECT_EQ(offset(), -700);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(viewRecord.log, "BMMMEc");
}

TEST_F(ScrollFixture, ViewClicksAfterAnyMoveThatEndsInsideIt) {
    view->setBounceEnabled(false);
    view->setInertiaScrollEnabled(false);
    // This point is left of and below the child, which covers 250 to 350 across and 225 to 275 up,
    // so the press belongs to the view.
    stage.down(150, 150);
    stage.move(152, 153);
    stage.up(152, 153);
    EXPECT_EQ(viewRecord.log, "BMEc");
    EXPECT_EQ(viewRecord.senders.front(), view.get());

    viewRecord.log.clear();
    stage.down(150, 150);
    // 200 units up but still inside the view, which ends at 400. For the view's own press the
    // distance moved does not matter, only where it ends.
    stage.move(150, 350);
    stage.up(150, 350);
    EXPECT_EQ(viewRecord.log, "BMEc");

    viewRecord.log.clear();
    stage.down(150, 150);
    stage.move(150, 450);
    stage.up(150, 450); // above the view: cancelled, no click
    EXPECT_EQ(viewRecord.log, "BMC");
    EXPECT_TRUE(childRecord.log.empty());
}

TEST_F(ScrollFixture, TapOnAChildFiresOnlyTheChild) {
    stage.tap(300, 250);
    EXPECT_EQ(childRecord.log, "BEc");
    EXPECT_EQ(childRecord.senders.front(), child.get());
    EXPECT_TRUE(viewRecord.log.empty());

    childRecord.log.clear();
    stage.down(300, 250);
    // 3 across and 4 up is 5 in a straight line, which must not yet turn the tap into a drag.
    stage.move(303, 254); // within the distance: still a tap
    stage.up(303, 254);
    EXPECT_EQ(childRecord.log, "BMEc");
    EXPECT_TRUE(viewRecord.log.empty());
}

TEST_F(ScrollFixture, DragFromAChildScrollsAndCancelsItsPress) {
    view->setInertiaScrollEnabled(false);
    stage.down(300, 250);
    stage.move(300, 253);
    stage.move(300, 270); // past the distance
    // The content moves by the full 20 since the press, including the 3 units before the view took
    // over.
    EXPECT_EQ(offset(), -680);
    stage.move(300, 251); // back within it: the press stays taken over
    // The finger lifts 1 unit from where it pressed, hence -699. The child has seen each move, but
    // its press ends in C and gives no click.
    stage.up(300, 251);
    EXPECT_EQ(childRecord.log, "BMMMC");
    EXPECT_TRUE(viewRecord.log.empty());
    EXPECT_EQ(offset(), -699);
}

TEST_F(ScrollFixture, ChildRemovedMidPressLeavesTheViewWorking) {
    view->setInertiaScrollEnabled(false);
    stage.down(300, 250);
    stage.move(300, 280);
    // The drag has brought the offset to -670. The removed child hears nothing more, neither an
    // end nor a cancel, and the next drag of 50 ends at -620.
    child->removeFromParent();
    stage.up(300, 280);
    EXPECT_EQ(childRecord.log, "BM");
    stage.down(150, 150); // the view takes its next touch as its own
    stage.move(150, 200);
    stage.up(150, 200);
    EXPECT_EQ(viewRecord.log, "BMEc");
    EXPECT_EQ(offset(), -620);
}

TEST_F(ScrollFixture, ChildOutsideTheClipOrHiddenClaimsNothing) {
    view->jumpToBottom();         // the child is now far above the view
    child->setPosition(200, 320); // 320 + 100 = 420 in the world: above the view's top, 400
    stage.tap(300, 420);
    EXPECT_TRUE(childRecord.log.empty());

    // 150 + 100 = 250 in the world puts the child right under the tap, so only the hidden view can
    // be the reason that nothing answers.
    child->setPosition(200, 150);
    view->setVisible(false);
    stage.tap(300, 250);
    EXPECT_TRUE(childRecord.log.empty());
    EXPECT_TRUE(viewRecord.log.empty());
}

TEST_F(ScrollFixture, TimedScrollToBottomArrivesOnTime) {
    view->scrollToBottom(0.5f, true);
    stage.frames(15);
    EXPECT_GT(offset(), -700);
    EXPECT_LT(offset(), 0);
    // 31 frames in all, one more than the 30 that make up 0.5 s.
    stage.frames(16);
    EXPECT_EQ(offset(), 0);
    // No frame is run after this call, so a duration of 0 has to act at once.
    view->scrollToTop(0, true);
    EXPECT_EQ(offset(), -700);
}

TEST_F(ScrollFixture, AFourUnitDragKeepsTheChildsPressAndASixUnitDragTakesIt) {
    struct Case {
        float dy;
        const char* childLog;
    };
    // The limit lies between 4 and 6 units and holds in both directions. A press that is taken
    // over ends in C for the child, but the view does not log it as a press of its own.
    for (Case c : {Case{4, "BMEc"}, Case{-4, "BMEc"}, Case{6, "BMC"}, Case{-6, "BMC"}}) {
        childRecord.log.clear();
        // A drag of 6 shifts the content, so each case has to put the child back under the press
        // point.
        view->jumpToTop();
        stage.down(300, 250);
        stage.move(300, 250 + c.dy);
        stage.up(300, 250 + c.dy);
        EXPECT_EQ(childRecord.log, c.childLog) << c.dy;
        EXPECT_TRUE(viewRecord.log.empty()) << c.dy;
    }
}
