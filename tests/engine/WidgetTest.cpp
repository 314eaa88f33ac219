// Widget touch semantics: who claims a touch, the phases and clicks reported,
// the sender, swallowing, children routed by their parent, and the button's
// title.
#include "WidgetTestStage.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::testing;

namespace {

// A 100 x 100 widget centred at (200, 200) on a running scene.
template <class W> Ref<W> placed(WidgetTestStage& stage) {
    Ref<W> widget = W::create();
    widget->setContentSize({100, 100});
    widget->setPosition(200, 200);
    // Two calls stack their widgets on the same spot, the later one on top; a test that needs them
    // apart has to move one.
    stage.scene->addChild(widget);
    return widget;
}

} // namespace

// In the logs B, M, E and C are the phases began, moved, ended and cancelled, and a small c is a
// click, which follows the E.
TEST(Widget, ImageTouchesOnlyOnceEnabledButtonFromCreation) {
    WidgetTestStage stage;
    Ref<ImageView> image = placed<ImageView>(stage);
    Ref<Button> button = placed<Button>(stage);
    // The button now spans x 450 to 550, clear of the image's 150 to 250, so each tap can reach
    // only one of them.
    button->setPositionX(500);
    TouchRecord imageRecord, buttonRecord;
    imageRecord.attach(*image);
    buttonRecord.attach(*button);

    stage.tap(200, 200);
    stage.tap(500, 200);
    EXPECT_EQ(imageRecord.log, "");
    EXPECT_EQ(buttonRecord.log, "BEc");

    image->setTouchEnabled(true);
    stage.tap(151, 249); // edges count as inside
    stage.tap(260, 200); // outside
    EXPECT_EQ(imageRecord.log, "BEc");
    // Every letter in the log has one sender beside it, so this checks both phases and the click.
    for (Widget* sender : imageRecord.senders) {
        EXPECT_EQ(sender, image.get());
    }

    image->setTouchEnabled(false);
    stage.tap(200, 200);
    EXPECT_EQ(imageRecord.log, "BEc");
}

TEST(Widget, TouchEndingOutsideArrivesCancelledWithoutClick) {
    WidgetTestStage stage;
    Ref<Button> button = placed<Button>(stage);
    TouchRecord record;
    record.attach(*button);

    stage.down(200, 200);
    // The press stays with the button although x 400 is far past its right edge at 250: the move
    // is still reported, and only the lift turns into a cancel.
    stage.move(400, 200);
    EXPECT_EQ(button->touchMovePosition(), Vec2(400, 200));
    stage.up(400, 200);
    EXPECT_EQ(record.log, "BMC");

    record.log.clear();
    stage.down(200, 200);
    stage.move(400, 200);
    // Where the finger lifts decides, not where it has been: leaving and coming back still ends in
    // a click.
    stage.move(210, 190); // back inside before lifting
    stage.up(210, 190);
    EXPECT_EQ(record.log, "BMMEc");
    EXPECT_EQ(button->touchBeganPosition(), Vec2(200, 200));
    EXPECT_EQ(button->touchEndPosition(), Vec2(210, 190));
}

TEST(Widget, TopmostClaimerSwallowsUnlessToldNot) {
    WidgetTestStage stage;
    Ref<Button> below = placed<Button>(stage);
    Ref<Button> above = placed<Button>(stage); // added later: drawn on top
    TouchRecord belowRecord, aboveRecord;
    belowRecord.attach(*below);
    aboveRecord.attach(*above);

    stage.tap(200, 200);
    EXPECT_EQ(aboveRecord.log, "BEc");
    EXPECT_EQ(belowRecord.log, "");

    // The upper button still hears the tap itself; it just no longer keeps it from the one below.
    above->setSwallowTouches(false);
    stage.tap(200, 200);
    EXPECT_EQ(belowRecord.log, "BEc");

    above->setVisible(false);
    stage.tap(200, 200);
    // Still two taps, not three: a hidden widget hears nothing.
    EXPECT_EQ(aboveRecord.log, "BEcBEc");
    EXPECT_EQ(belowRecord.log, "BEcBEc");
}

TEST(Widget, RemovedAndAddedAgainStillHears) {
    WidgetTestStage stage;
    Ref<Button> button = placed<Button>(stage);
    TouchRecord record;
    record.attach(*button);
    // The test's own reference keeps the button alive while it is off the scene.
    button->removeFromParent(); // with cleanup: its listener goes
    stage.tap(200, 200);
    stage.scene->addChild(button);
    stage.tap(200, 200);
    // One tap only, the one after adding it back. The callbacks survive the removal and need no
    // second attach.
    EXPECT_EQ(record.log, "BEc");
}

TEST(Widget, CallbackMayRemoveItsOwnWidget) {
    WidgetTestStage stage;
    Ref<Button> button = placed<Button>(stage);
    bool clicked = false;
    button->setClickCallback([&clicked](Widget* sender) {
        clicked = true;
        // This must stay the last statement: the scene's reference goes here, and the widget may
        // take this callback down with it.
        sender->removeFromParent();
    });
    Button* raw = button.get();
    // Without this the test would keep the button alive, and removal during its own click would
    // prove nothing.
    button = nullptr; // the scene holds the last reference
    (void)raw;
    stage.tap(200, 200);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(stage.scene->childCount(), 0u);
}

TEST(Widget, ButtonTitleIsMeasuredAndNotAChild) {
    WidgetTestStage stage;
    Ref<Button> button = placed<Button>(stage);
    button->setTitleText("Accept");
    button->setTitleFontSize(20);
    float small = button->titleLabel()->contentSize().width;
    button->setTitleFontSize(40);
    float large = button->titleLabel()->contentSize().width;
    EXPECT_GT(small, 0);
    // Twice the font size should give about twice the width; 1.5 leaves room for glyph widths that
    // do not scale exactly.
    EXPECT_GT(large, small * 1.5f);
    EXPECT_EQ(button->titleText(), "Accept");
    EXPECT_EQ(button->titleFontSize(), 40);
    EXPECT_EQ(button->childCount(), 0u);
    // The middle of the 100 x 100 button, in the button's own coordinates.
    EXPECT_EQ(button->titleLabel()->position(), Vec2(50, 50));
}

TEST(Widget, ChildrenRoutedByTheirParentHearAsTheirOwnReceiversWould) {
    WidgetTestStage stage;
    Ref<Node> column = Node::create();
    stage.scene->addChild(column);
    TouchRecord routerRecord; // hears the children without a callback of their own
    Widget::routeChildTouches(*column, [&routerRecord](Widget* sender, TouchPhase phase) {
        routerRecord.senders.push_back(sender);
        routerRecord.log += "BMEC"[static_cast<int>(phase)];
    });
    // Makes an image that leaves its touches to the column. The column stays at the origin, so
    // (200, 200) is the same point for the child as for the scene.
    auto routed = [&column] {
        Ref<ImageView> image = ImageView::create();
        image->setContentSize({100, 100});
        image->setPosition(200, 200);
        image->setTouchRoutedByParent(true);
        image->setTouchEnabled(true);
        column->addChild(image);
        return image;
    };
    Ref<ImageView> below = routed();
    Ref<ImageView> above = routed(); // added later: drawn on top
    TouchRecord belowRecord, aboveRecord;
    // From here both images have callbacks of their own, so the router's callback is not told of
    // their touches.
    belowRecord.attach(*below);
    aboveRecord.attach(*above);

    stage.down(200, 200);
    stage.move(210, 200);
    stage.up(210, 200);
    EXPECT_EQ(aboveRecord.log, "BMEc");
    EXPECT_EQ(belowRecord.log, "");

    above->setSwallowTouches(false);
    stage.tap(200, 200);
    EXPECT_EQ(aboveRecord.log, "BMEcBEc");
    EXPECT_EQ(belowRecord.log, "BEc");

    above->setTouchEnabled(false);
    stage.tap(200, 200);
    EXPECT_EQ(aboveRecord.log, "BMEcBEc");
    EXPECT_EQ(belowRecord.log, "BEcBEc");

    // Removed mid-press, a child hears nothing more of that touch.
    stage.down(200, 200);
    // The reference held here keeps the image alive, so the silence after the B comes from the
    // removal and not from its destruction.
    below->removeFromParent();
    stage.up(200, 200);
    EXPECT_EQ(belowRecord.log, "BEcBEcB");

    // A widget with its own receiver drawn above the column is heard first.
    Ref<Button> cover = placed<Button>(stage);
    TouchRecord coverRecord;
    coverRecord.attach(*cover);
    // The image must be able to hear again, or its silence under the cover would show nothing.
    above->setTouchEnabled(true);
    stage.tap(200, 200);
    EXPECT_EQ(coverRecord.log, "BEc");
    EXPECT_EQ(aboveRecord.log, "BMEcBEc");

    Ref<ImageView> quiet = routed();
    quiet->setPositionX(500);
    stage.tap(500, 200);
    // Two letters and no c: the router's callback receives phases only, not clicks. It also shows
    // that none of the earlier touches reached it.
    EXPECT_EQ(routerRecord.log, "BE");
    EXPECT_EQ(routerRecord.senders, std::vector<Widget*>(2, quiet.get()));
    EXPECT_EQ(aboveRecord.log, "BMEcBEc");

    // Turned off mid-press, a routed child hears nothing more of that touch,
    // as a child with its own receiver would not.
    TouchRecord quietRecord;
    quietRecord.attach(*quiet);
    stage.down(500, 200);
    // Not even a cancel follows: the log stops at the B.
    quiet->setTouchEnabled(false);
    stage.up(500, 200);
    EXPECT_EQ(quietRecord.log, "B");
}

TEST(Widget, RoutedChildrenHearACancelAsOneAndLetUnswallowedTouchesThrough) {
    WidgetTestStage stage;
    Ref<Button> beneath = placed<Button>(stage); // drawn below the column
    Ref<Node> column = Node::create();
    stage.scene->addChild(column);
    Widget::routeChildTouches(*column, [](Widget*, TouchPhase) {});
    Ref<ImageView> routed = ImageView::create();
    routed->setContentSize({100, 100});
    routed->setPosition(200, 200);
    routed->setTouchRoutedByParent(true);
    routed->setTouchEnabled(true);
    column->addChild(routed);
    TouchRecord beneathRecord, routedRecord;
    beneathRecord.attach(*beneath);
    routedRecord.attach(*routed);

    // A cancelled press (the system took the touch) is no click.
    stage.down(200, 200);
    stage.events().dispatchTouchCancelled({200, 200});
    stage.frame();
    EXPECT_EQ(routedRecord.log, "BC");
    EXPECT_EQ(beneathRecord.log, "");

    // A child that does not swallow leaves the touch to what is beneath too.
    routed->setSwallowTouches(false);
    stage.tap(200, 200);
    EXPECT_EQ(routedRecord.log, "BCBEc");
    EXPECT_EQ(beneathRecord.log, "BEc");
}
