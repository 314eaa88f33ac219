// Node tree: defaults, transforms and bounding boxes, draw order, culling,
// cascading, stage entry and cleanup.
#include "engine/scene/Node.h"
#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds small node trees and checks the geometry they report, the order they draw in and what
// happens as they join or leave a running scene. Drawing is observed through nodes that append
// their label to a log shared by the tree and keep the opacity and colour handed to them by visit.
// They hold just a pointer to that log, so each test declares it before its nodes. The fixture
// resets the Director around each test and gives it a design resolution, from which layers and
// scenes take their default size.
struct Recorder : Node {
    Recorder(std::vector<std::string>* log, std::string label)
        : log_(log), label_(std::move(label)) {}
    void draw(Renderer&, const DrawContext& context) override {
        log_->push_back(label_);
        lastOpacity = context.opacity;
        lastColor = context.color;
    }
    std::vector<std::string>* log_;
    std::string label_;
    uint8_t lastOpacity = 0;
    Color3B lastColor;
};

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setDesignResolution({800, 1200});
    }
    void TearDown() override { Director::reset(); }
};

} // namespace

TEST_F(NodeTest, DefaultsFollowTheNodeKind) {
    auto node = Node::create();
    EXPECT_EQ(node->anchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(node->positionRefersToAnchor());
    EXPECT_EQ(node->contentSize(), Size(0, 0));
    EXPECT_EQ(node->tag(), -1);
    EXPECT_EQ(node->opacity(), 255);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(node->cascadeOpacityEnabled());

    auto layer = LayerColor::create({10, 20, 30, 40});
    EXPECT_EQ(layer->anchorPoint(), Vec2(0.5f, 0.5f));
    // The anchor is the point that scaling turns about; this flag separately decides whether the
    // position places that anchor or the lower left corner.
    EXPECT_FALSE(layer->positionRefersToAnchor());
    EXPECT_EQ(layer->contentSize(), Size(800, 1200));
    EXPECT_EQ(layer->opacity(), 40);
    EXPECT_EQ(layer->className(), "LayerColor");
    EXPECT_EQ(Scene::create()->contentSize(), Size(800, 1200));
}

TEST_F(NodeTest, BoundingBoxInParentSpace) {
    struct Case {
        const char* what;
        Vec2 anchor;
        Vec2 position;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // The node is 40 x 20. Scaled by 2 and 0.5 it is 80 x 10, so centred on (100, 100) it starts
    // at (60, 95). A quarter turn swaps the sides, giving 20 x 40 about the origin. A negative
    // scale spans x from -40 to 0, and the box still reports its lowest corner and a positive
    // width.
    const Case cases[] = {
        {"anchor at origin", {0, 0}, {10, 20}, 1, 1, 0, {10, 20, 40, 20}},
        {"centred", {0.5f, 0.5f}, {100, 100}, 1, 1, 0, {80, 90, 40, 20}},
        {"centred and scaled", {0.5f, 0.5f}, {100, 100}, 2, 0.5f, 0, {60, 95, 80, 10}},
        {"rotated a quarter", {0.5f, 0.5f}, {0, 0}, 1, 1, 90, {-10, -20, 20, 40}},
        {"negative scale flips", {0, 0}, {0, 0}, -1, 1, 0, {-40, 0, 40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = Node::create();
        node->setContentSize({40, 20});
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        Rect box = node->boundingBox();
        expectRect(box, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST_F(NodeTest, RotationIsClockwise) {
    auto node = Node::create();
    node->setRotation(90);
    // Without a parent the node's own transform leads straight to world space. With y up, a
    // clockwise quarter turn takes the point on the right to the one below.
    Vec2 p = node->convertToWorldSpace({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

TEST_F(NodeTest, LayerPositionIsItsCornerUntilItRefersToTheAnchor) {
    auto layer = LayerColor::create({0, 0, 0, 255}, 100, 50);
    // The corner is at (10, 20) and the centre at (60, 45). Doubling to 200 x 100 about that
    // centre puts the corner at (-40, -5). Once the position refers to the anchor, (10, 20) is the
    // centre itself, and at normal scale the corner is 10 - 50 and 20 - 25, the same point with
    // half the size.
    layer->setPosition(10, 20);
    expectRect(layer->boundingBox(), 10, 20, 100, 50);
    // Scaling still turns about the centre.
    layer->setScale(2);
    expectRect(layer->boundingBox(), -40, -5, 200, 100);
    layer->setScale(1);
    layer->setPositionRefersToAnchor(true);
    expectRect(layer->boundingBox(), -40, -5, 100, 50);
}

TEST_F(NodeTest, WorldConversionsRoundTripThroughNestedTransforms) {
    auto root = Node::create();
    root->setPosition(100, 50);
    root->setScale(2);
    auto child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(30);
    root->addChild(child);
    Vec2 world = child->convertToWorldSpace({5, 7});
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 7, 1e-4);
    // The child's origin shows the order of transforms: the parent's scale acts on the child's
    // position before its own is added, 100 + 2 x 10 and 50 + 2 x 10. The child's rotation leaves
    // its own origin in place.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(120, 70));
}

TEST_F(NodeTest, DrawOrderIsZThenInsertionWithNegativeZBeforeTheParent) {
    std::vector<std::string> log;
    auto parent = makeRef<Recorder>(&log, "parent");
    parent->addChild(makeRef<Recorder>(&log, "a0"), 0);
    parent->addChild(makeRef<Recorder>(&log, "b1"), 1);
    parent->addChild(makeRef<Recorder>(&log, "c-1"), -1);
    parent->addChild(makeRef<Recorder>(&log, "d0"), 0);
    parent->addChild(makeRef<Recorder>(&log, "e-2"), -2);
    auto hidden = makeRef<Recorder>(&log, "hidden");
    hidden->addChild(makeRef<Recorder>(&log, "under-hidden"));
    // Hiding a node takes its subtree along, so neither label may appear in the log.
    hidden->setVisible(false);
    parent->addChild(hidden, 5);
    Renderer renderer;
    parent->visit(renderer, DrawContext{});
    EXPECT_EQ(log, (std::vector<std::string>{"e-2", "c-1", "parent", "a0", "d0", "b1"}));

    // A changed z moves the child after those it now shares its z with.
    log.clear();
    // Index 2 is "a0" just because the visit above has sorted the children by z; in the order of
    // insertion it would be "c-1".
    parent->children()[2]->setLocalZOrder(1); // "a0"
    parent->visit(renderer, DrawContext{});
    EXPECT_EQ(log, (std::vector<std::string>{"e-2", "c-1", "parent", "d0", "b1", "a0"}));
}

TEST_F(NodeTest, NodesOutsideTheClipSkipOnlyTheirOwnDraw) {
    std::vector<std::string> log;
    auto outside = makeRef<Recorder>(&log, "outside");
    outside->setContentSize({10, 10});
    outside->setPosition(500, 500);
    auto inner = makeRef<Recorder>(&log, "inner");
    inner->setContentSize({10, 10});
    inner->setPosition(-495, -495); // back inside the clip
    outside->addChild(inner);
    Renderer renderer;
    renderer.beginFrame(200, 200, Color4B());
    renderer.setWorldToPixel({1, 0, 0, -1, 0, 200});
    // The clip is measured in world units with y up. The inner node lands at 500 - 495 = 5 and
    // covers y 5 to 15, inside it; in pixel rows, which the transform counts from the top, that
    // would be 185 to 195.
    renderer.pushClip({0, 0, 100, 100});
    outside->visit(renderer, DrawContext{});
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereTheParentEnablesIt) {
    std::vector<std::string> log;
    auto parent = Node::create();
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    auto child = makeRef<Recorder>(&log, "child");
    child->setOpacity(128);
    parent->addChild(child);
    Renderer renderer;
    parent->visit(renderer, DrawContext{});
    EXPECT_EQ(child->lastOpacity, 128);
    EXPECT_EQ(child->lastColor, Color3B::white());

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->visit(renderer, DrawContext{});
    // The two opacities multiply as fractions of 255: 128 x 128 / 255 is about 64. The child's
    // white times the parent's colour gives the parent's colour. The switches sit on the parent,
    // and the child itself is not touched between the visits.
    EXPECT_EQ(child->lastOpacity, 64);
    EXPECT_EQ(child->lastColor, Color3B(255, 0, 128));
    EXPECT_EQ(child->displayedOpacity(), 64);
}

TEST_F(NodeTest, LookupReturnsTheFirstMatchingChild) {
    auto parent = Node::create();
    auto first = Node::create();
    auto second = Node::create();
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    second->setName("n");
    EXPECT_EQ(parent->childByTag(7), first.get());
    EXPECT_EQ(parent->childByName("n"), second.get());
    EXPECT_EQ(parent->childByTag(8), nullptr);
    // Removes one match, not both, so the next lookup finds the second node. The local reference
    // keeps the first alive to be asked for its parent.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->childByTag(7), second.get());
    EXPECT_EQ(first->parent(), nullptr);
}

TEST_F(NodeTest, AddingToARunningParentEntersTheSubtree) {
    struct Tracker : Node {
        explicit Tracker(std::vector<std::string>* log) : log_(log) {}
        void onEnter() override {
            Node::onEnter();
            log_->push_back("enter");
        }
        void onExit() override {
            Node::onExit();
            log_->push_back("exit");
        }
        std::vector<std::string>* log_;
    };
    std::vector<std::string> log;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto branch = Node::create();
    branch->addChild(makeRef<Tracker>(&log));
    // Joining a branch that is not on stage enters nothing; the tracker enters when the branch
    // itself is added to the running scene.
    EXPECT_TRUE(log.empty());
    scene->addChild(branch);
    EXPECT_TRUE(branch->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(branch->scene(), scene.get());
    branch->removeFromParent();
    EXPECT_FALSE(branch->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(NodeTest, RemovalWithCleanupOrDestructionDropsTimersActionsAndListeners) {
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    int fired = 0;
    auto keep = Node::create();
    auto dropped = Node::create();
    scene->addChild(keep);
    scene->addChild(dropped);
    // Gives each node three ways to raise the counter: a timer, an action and a listener. If
    // cleanup left any of them on the dropped node, the total at the end would exceed the three
    // that belong to the kept one.
    for (Node* n : {keep.get(), dropped.get()}) {
        n->scheduleOnce("t", 0.1, [&] { ++fired; });
        n->runAction(sequence(delay(0.1), callFunc([&] { ++fired; })));
        auto listener = CustomEventListener::create("e", [&](const CustomEvent&) { ++fired; });
        Director::instance().eventDispatcher().addListener(listener, n);
    }
    keep->removeFromParent(false);
    dropped->removeFromParent(true);
    EXPECT_FALSE(dropped->isScheduled("t"));
    EXPECT_EQ(dropped->runningActionCount(), 0u);
    scene->addChild(keep); // kept its timers and actions: they run again
    // Releases the last reference, so the node is destroyed before the event and the frames that
    // could still reach its callbacks.
    dropped = nullptr;
    Director::instance().eventDispatcher().dispatchCustomEvent("e");
    // Ten frames of a sixtieth make about 0.167 seconds, past the 0.1 that the timer and the
    // action wait for. Together with the event dispatched above, that gives three.
    for (int i = 0; i < 10; ++i) {
        Director::instance().stepFrame(1.0 / 60);
    }
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), 1u);
}
