// The semantics tree beside the node tree: what is in it and how it is named,
// what a modal dialog hides, the keyboard focus and its keys, the screen
// reader's actions, the once-per-frame tree, and reduced motion.
#include "WidgetTestStage.h"

#include "engine/actions/Actions.h"
#include "engine/actions/MotionPreference.h"
#include "engine/events/KeyboardListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::testing;

namespace {

Ref<Node> box(Node& parent, float x, float y, float w, float h) {
    Ref<Node> node = Node::create();
    node->setContentSize({w, h});
    node->setAnchorPoint({0, 0});
    node->setPosition(x, y);
    parent.addChild(node);
    return node;
}

Semantics named(SemanticsRole role, std::string label, std::string state = "") {
    Semantics semantics;
    semantics.role = role;
    semantics.label = std::move(label);
    semantics.state = std::move(state);
    return semantics;
}

std::vector<std::string> labels(const SemanticsTree& tree) {
    std::vector<std::string> out;
    for (const auto& entry : tree.entries()) {
        out.push_back(std::string(semanticsRoleName(entry.semantics.role)) + ":" +
                      entry.semantics.label);
    }
    return out;
}

Accessibility& access() {
    return Director::instance().accessibility();
}

void press(KeyCode key) {
    Director::instance().eventDispatcher().dispatchKeyPressed(key);
    access().keyReleased(key);
    WidgetTestStage::frame();
}

} // namespace

TEST(SemanticsTree, NamesWhatIsShownAndLeavesOutWhatIsNot) {
    WidgetTestStage stage;
    Ref<Node> title = box(*stage.scene, 0, 900, 800, 80);
    title->setSemantics(named(SemanticsRole::Heading, "Chapter one"));
    Ref<Button> play = Button::create();
    play->setContentSize({100, 100});
    play->setPosition(400, 100);
    play->setSemantics(named(SemanticsRole::Button, "Play", "off"));
    stage.scene->addChild(play);
    // A bubble speaks for its subtree: the text inside is not read twice.
    Ref<Node> bubble = box(*stage.scene, 20, 500, 300, 100);
    bubble->setSemantics(named(SemanticsRole::Message, "Mara: hello"));
    box(*bubble, 10, 10, 100, 20)->setSemantics(named(SemanticsRole::Text, "hello"));
    Ref<Node> hidden = box(*stage.scene, 0, 0, 50, 50);
    hidden->setSemantics(named(SemanticsRole::Text, "hidden"));
    hidden->setVisible(false);
    Ref<Node> faded = box(*stage.scene, 0, 0, 50, 50);
    faded->setSemantics(named(SemanticsRole::Text, "faded"));
    faded->setOpacity(0);
    Ref<Node> offScreen = box(*stage.scene, 2000, 0, 50, 50);
    offScreen->setSemantics(named(SemanticsRole::Text, "far away"));
    Ref<ProgressBar> bar = makeRef<ProgressBar>();
    bar->setContentSize({100, 10});
    bar->setPercent(39.6f);
    stage.scene->addChild(bar);
    // Explicitly out, subtree included.
    Ref<Node> decoration = box(*stage.scene, 0, 0, 50, 50);
    decoration->setSemantics(named(SemanticsRole::None, ""));
    box(*decoration, 0, 0, 10, 10)->setSemantics(named(SemanticsRole::Text, "inside"));

    SemanticsTree tree = access().currentTree();
    EXPECT_EQ(labels(tree), (std::vector<std::string>{"heading:Chapter one", "button:Play",
                                                      "message:Mara: hello", "progress:"}));
    ASSERT_NE(tree.find(play.get()), nullptr);
    ASSERT_NE(tree.find(bar.get()), nullptr);
    EXPECT_EQ(tree.find(play.get())->semantics.state, "off");
    EXPECT_EQ(tree.find(bar.get())->semantics.state, "40%");
    EXPECT_EQ(tree.find(play.get())->parent, 0);

    // A provider is asked each time, so a state that follows the content is never stale.
    bool on = false;
    play->setSemanticsProvider(
        [&on] { return named(SemanticsRole::Button, "Play", on ? "on" : "off"); });
    on = true;
    EXPECT_EQ(access().currentTree().find(play.get())->semantics.state, "on");

    // A node that dies leaves nothing behind.
    Node* gone = bubble.get();
    bubble->removeFromParent();
    bubble = nullptr;
    EXPECT_EQ(access().providerFor(gone), nullptr);
}

TEST(SemanticsTree, ModalDialogHidesWhatLiesUnderIt) {
    WidgetTestStage stage;
    box(*stage.scene, 0, 0, 100, 100)->setSemantics(named(SemanticsRole::Button, "Menu"));
    Ref<Node> dialog = box(*stage.scene, 100, 100, 600, 600);
    Semantics modal = named(SemanticsRole::Dialog, "Help");
    modal.modal = true;
    dialog->setSemantics(modal);
    box(*dialog, 10, 10, 80, 80)->setSemantics(named(SemanticsRole::Button, "Close"));
    // Drawn after the dialog: above it, still there.
    box(*stage.scene, 700, 0, 100, 100)->setSemantics(named(SemanticsRole::Text, "on top"));

    SemanticsTree tree = access().currentTree();
    EXPECT_EQ(labels(tree),
              (std::vector<std::string>{"dialog:Help", "button:Close", "text:on top"}));
    EXPECT_EQ(tree.entries()[0].id, 1);
    EXPECT_EQ(tree.entries()[1].parent, 1);
    EXPECT_EQ(tree.entries()[2].parent, 0);

    dialog->setVisible(false);
    EXPECT_EQ(labels(access().currentTree()),
              (std::vector<std::string>{"button:Menu", "text:on top"}));
}

TEST(SemanticsTree, WhatFollowsAModalInsideAClearedDialogSitsOnTheScreen) {
    WidgetTestStage stage;
    box(*stage.scene, 0, 0, 100, 100)->setSemantics(named(SemanticsRole::Button, "Menu"));
    Ref<Node> sheet = box(*stage.scene, 0, 0, 800, 800);
    sheet->setSemantics(named(SemanticsRole::Dialog, "Sheet"));
    Ref<Node> dialog = box(*sheet, 100, 100, 400, 400);
    Semantics modal = named(SemanticsRole::Dialog, "Help");
    modal.modal = true;
    dialog->setSemantics(modal);
    box(*dialog, 10, 10, 80, 80)->setSemantics(named(SemanticsRole::Button, "Close"));
    // The sheet it was drawn on went with what lay under the dialog.
    box(*sheet, 600, 600, 100, 100)->setSemantics(named(SemanticsRole::Text, "after"));

    SemanticsTree tree = access().currentTree();
    ASSERT_EQ(labels(tree),
              (std::vector<std::string>{"dialog:Help", "button:Close", "text:after"}));
    EXPECT_EQ(tree.entries()[1].parent, 1);
    EXPECT_EQ(tree.entries()[2].parent, 0);
}

TEST(SemanticsTree, TabWalksTheButtonsAndEnterActivatesThroughATap) {
    WidgetTestStage stage;
    std::vector<std::string> clicked;
    auto button = [&](const std::string& name, float x) {
        Ref<Button> made = Button::create();
        made->setContentSize({100, 100});
        made->setPosition(x, 300);
        made->setSemantics(named(SemanticsRole::Button, name));
        made->setClickCallback([&clicked, name](Widget*) { clicked.push_back(name); });
        stage.scene->addChild(made);
        return made;
    };
    Ref<Button> a = button("A", 100);
    Ref<Button> b = button("B", 300);
    box(*stage.scene, 0, 0, 50, 50)->setSemantics(named(SemanticsRole::Text, "not a stop"));
    std::vector<std::string> heard;
    auto keys = KeyboardListener::create();
    keys->onKeyReleased = [&heard](KeyCode key) {
        heard.push_back(key == KeyCode::Enter ? "enter" : "other");
    };
    Director::instance().eventDispatcher().addListener(keys, stage.scene.get());

    // Without a focus Enter goes to the listeners as it always did.
    press(KeyCode::Enter);
    EXPECT_EQ(heard, std::vector<std::string>{"enter"});
    EXPECT_EQ(access().focusedNode(), nullptr);

    press(KeyCode::Tab);
    EXPECT_EQ(access().focusedNode(), a.get());
    press(KeyCode::Tab);
    EXPECT_EQ(access().focusedNode(), b.get());
    press(KeyCode::Tab); // wraps
    EXPECT_EQ(access().focusedNode(), a.get());
    press(KeyCode::BackTab);
    EXPECT_EQ(access().focusedNode(), b.get());

    press(KeyCode::Enter);
    press(KeyCode::Space);
    EXPECT_EQ(clicked, (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(heard.size(), 1u); // taken by the focus, not passed on

    // The screen reader's "activate node N" uses the tree's ids.
    SemanticsTree tree = access().currentTree();
    const SemanticsEntry* entryA = tree.find(a.get());
    ASSERT_NE(entryA, nullptr);
    EXPECT_TRUE(access().activate(entryA->id));
    EXPECT_FALSE(access().activate(99));
    EXPECT_EQ(clicked.back(), "A");

    // A focused button that is gone from the tree is not activated.
    b->setVisible(false);
    press(KeyCode::Enter);
    EXPECT_EQ(clicked.size(), 3u);
    EXPECT_EQ(heard.size(), 2u);
}

TEST(SemanticsTree, ScrollKeysMoveTheViewAndFocusBringsAClippedButtonIntoView) {
    WidgetTestStage stage;
    Ref<ScrollView> view = ScrollView::create({800, 400});
    view->setPosition(0, 100);
    view->setAnchorPoint({0, 0});
    view->setTouchEnabled(true);
    view->setInnerContainerSize({800, 2000});
    stage.scene->addChild(view);
    view->jumpToTop();
    Ref<Button> low = Button::create();
    low->setContentSize({100, 100});
    low->setPosition(400, 100); // at the bottom of the content, out of view
    low->setSemantics(named(SemanticsRole::Button, "Low"));
    view->innerContainer()->addChild(low);
    int clicks = 0;
    low->setClickCallback([&clicks](Widget*) { ++clicks; });
    stage.frame();

    float top = view->verticalOffset();
    SemanticsTree tree = access().currentTree();
    const SemanticsEntry* entry = tree.find(low.get());
    ASSERT_NE(entry, nullptr); // scrolled away, yet there to be read
    EXPECT_FALSE(entry->inView);
    EXPECT_TRUE(tree.scrollable() == view.get());

    press(KeyCode::Down);
    EXPECT_FLOAT_EQ(view->verticalOffset(), top + ScrollView::DEFAULT_WHEEL_STEP);
    press(KeyCode::Up);
    EXPECT_FLOAT_EQ(view->verticalOffset(), top);
    press(KeyCode::End);
    EXPECT_FLOAT_EQ(view->verticalOffset(), 0);
    press(KeyCode::Home);
    EXPECT_FLOAT_EQ(view->verticalOffset(), top);
    press(KeyCode::PageDown);
    EXPECT_FLOAT_EQ(view->verticalOffset(), top + 360);

    press(KeyCode::Home);
    press(KeyCode::Tab);
    EXPECT_EQ(access().focusedNode(), low.get());
    tree = access().currentTree();
    entry = tree.find(low.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->inView); // brought into view
    press(KeyCode::Enter);
    EXPECT_EQ(clicks, 1);

    // A listener that claims a key keeps it from scrolling.
    auto claim = KeyboardListener::create();
    claim->claimsKey = [](KeyCode key) { return key == KeyCode::Down; };
    Director::instance().eventDispatcher().addListener(claim, stage.scene.get());
    float before = view->verticalOffset();
    press(KeyCode::Home);
    before = view->verticalOffset();
    press(KeyCode::Down);
    EXPECT_FLOAT_EQ(view->verticalOffset(), before);
}

TEST(SemanticsTree, ScreenReaderGetsTheTreeOncePerFrameThatChangedIt) {
    WidgetTestStage stage;
    Ref<Node> text = box(*stage.scene, 0, 0, 100, 100);
    text->setSemantics(named(SemanticsRole::Text, "one"));
    std::vector<std::string> trees;
    std::vector<std::string> spoken;
    access().setAnnouncementListener([&spoken](const std::string& s) { spoken.push_back(s); });
    access().setTreeListener([&trees](const std::string& json) { trees.push_back(json); });
    ASSERT_EQ(trees.size(), 1u); // at once when it starts listening
    EXPECT_NE(trees[0].find("\"role\":\"text\",\"label\":\"one\""), std::string::npos);

    stage.frames(3);
    EXPECT_EQ(trees.size(), 1u);
    // Two changes in one frame are one tree.
    text->setSemantics(named(SemanticsRole::Text, "two"));
    text->setPositionX(10);
    stage.frame();
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_NE(trees[1].find("\"label\":\"two\""), std::string::npos);

    access().announce("Mara: hello");
    access().announce("");
    EXPECT_EQ(spoken, std::vector<std::string>{"Mara: hello"});

    access().setTreeListener(nullptr);
    text->setSemantics(named(SemanticsRole::Text, "three"));
    stage.frame();
    EXPECT_EQ(trees.size(), 2u);
}

TEST(ReducedMotion, SlidesAndFadesTakeNoTimeOtherActionsKeepTheirs) {
    WidgetTestStage stage;
    setReducedMotion(true);
    EXPECT_EQ(moveBy(0.2, {0, 10})->duration(), 0);
    EXPECT_EQ(fadeOut(0.25)->duration(), 0);
    EXPECT_EQ(delay(0.4)->duration(), 0.4);
    EXPECT_EQ(scaleTo(0.3, 1)->duration(), 0.3);
    setReducedMotion(false);
    EXPECT_EQ(moveBy(0.2, {0, 10})->duration(), 0.2);
}
