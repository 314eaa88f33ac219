// Layer base: clickables, the back key with and without a dialog, custom events,
// and silence while off stage.
#include "CoreTestSupport.h"

#include "engine/scene/Scene.h"
#include "src/core/DismissibleDialog.h"
#include "src/core/VelLayer.h"

using engine::Rect;
using engine::Vec2;

namespace {

// Overrides the three hooks so that every call leaves something to count, and lets the tests reach
// the overlay, the scale and the clickables list it inherits.
class RecordingLayer : public VelLayer {
public:
    void onClick(engine::Node* node) override { clicks.push_back(node); }
    void onNewCustomEvent(std::string name) override { events.push_back(name); }
    void onBackButtonPressed() override { ++backs; }

    // With the anchor at the corner, the node covers just the given box: {100, 100, 200, 200}
    // spans 100 to 300 both ways. The order of calls matters, because an earlier entry in
    // clickables wins an overlap.
    engine::Ref<engine::Node> addClickable(Rect box) {
        auto node = engine::Node::create();
        node->setAnchorPoint({0, 0});
        node->setContentSize(box.size);
        node->setPosition(box.origin);
        addChild(node);
        clickables.push_back(node);
        return node;
    }
    engine::LayerColor* dimmer() const { return overlay.get(); }
    float scale() const { return uiScale; }

    // Compared by identity only; the nodes themselves stay alive as children of the layer.
    std::vector<engine::Node*> clicks;
    std::vector<std::string> events;
    int backs = 0;
};

// Being a node lets it sit in the overlay, and being a DismissibleDialog is what makes the back
// key call dismiss(). It counts the call but does not remove itself, so it is still in the overlay
// afterwards.
class DialogStandIn : public engine::Node, public DismissibleDialog {
public:
    void dismiss() override { ++dismissed; }
    int dismissed = 0;
};

} // namespace

class VelLayerTest : public CoreTest {
protected:
    // The design resolution comes before the layer's init, whose size is expected to be 800 by
    // 1280. Running the scene comes last, since a layer hears input only while it is on stage.
    void SetUp() override {
        CoreTest::SetUp();
        engine::Director::instance().setDesignResolution({800, 1280});
        VelGame::getInstance()->init(0, 4, 1.0f, false);
        layer = engine::makeRef<RecordingLayer>();
        ASSERT_TRUE(layer->init());
        scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::instance().runWithScene(scene);
    }

    // Two different points play a finger that slides from one place to another; no move event is
    // sent in between.
    void tap(Vec2 down, Vec2 up) {
        auto& events = engine::Director::instance().eventDispatcher();
        events.dispatchTouchBegan(down);
        events.dispatchTouchEnded(up);
    }
    // The layer acts on the release of the key, so no press is needed first.
    void back() {
        engine::Director::instance().eventDispatcher().dispatchKeyReleased(engine::KeyCode::Back);
    }

    engine::Ref<RecordingLayer> layer;
    engine::Ref<engine::Scene> scene;
};

TEST_F(VelLayerTest, InitBuildsTheTransparentOverlayOnTop) {
    EXPECT_EQ(layer->contentSize(), (engine::Size{800, 1280}));
    engine::LayerColor* overlay = layer->dimmer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->opacity(), 0);
    EXPECT_EQ(overlay->localZOrder(), VelLayer::OVERLAY_Z);
    EXPECT_EQ(overlay->boundingBox(), (Rect{0, 0, 800, 1280}));
}

TEST_F(VelLayerTest, ATapClicksTheFirstListedClickableItBeganAndEndedOn) {
    // The first box covers 100 to 300 and the second 200 to 400, which leaves the square from 200
    // to 300 to both.
    auto first = layer->addClickable({100, 100, 200, 200});
    auto second = layer->addClickable({200, 200, 200, 200}); // overlaps first
    layer->addClickable({600, 600, 100, 100});

    tap({250, 250}, {260, 260});
    ASSERT_EQ(layer->clicks.size(), 1u);
    EXPECT_EQ(layer->clicks[0], first.get()) << "the earlier entry wins an overlap";

    // 350 lies outside the first box, so only the second node can take this tap.
    tap({350, 350}, {350, 350});
    ASSERT_EQ(layer->clicks.size(), 2u);
    EXPECT_EQ(layer->clicks[1], second.get());

    tap({150, 150}, {650, 650}); // began on one, ended on another
    EXPECT_EQ(layer->clicks.size(), 2u);
}

TEST_F(VelLayerTest, ATouchOffEveryClickableGoesOnToOtherListeners) {
    layer->addClickable({100, 100, 100, 100});
    int heard = 0;
    auto below = engine::TouchListener::create();
    below->onTouchBegan = [&](const engine::Touch&) { return ++heard, true; };
    // Priority 5 places this listener behind the layer's, so it hears only what the layer lets
    // pass.
    engine::Director::instance().eventDispatcher().addListener(below, 5);

    tap({150, 150}, {150, 150});
    EXPECT_EQ(heard, 0) << "a claimed touch is swallowed";
    tap({500, 500}, {500, 500});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(layer->clicks.size(), 1u);
}

TEST_F(VelLayerTest, TheBackKeyDismissesTheTopDialogElseReachesTheLayer) {
    back();
    EXPECT_EQ(layer->backs, 1);

    auto dialog = engine::makeRef<DialogStandIn>();
    // The overlay is where the layer looks for a dialog. When it finds one the key is used up
    // there, and backs stays at 1.
    layer->dimmer()->addChild(dialog);
    back();
    EXPECT_EQ(dialog->dismissed, 1);
    EXPECT_EQ(layer->backs, 1);

    // A side menu is no dialog: over the dialog it lets the key through.
    layer->dimmer()->addChild(engine::Node::create());
    // Only the topmost child of the overlay decides. The plain node now covers the dialog, so the
    // dialog keeps its count of 1 and the layer's own count goes to 2.
    back();
    EXPECT_EQ(dialog->dismissed, 1);
    EXPECT_EQ(layer->backs, 2);

    engine::Director::instance().eventDispatcher().dispatchKeyReleased(engine::KeyCode::Enter);
    EXPECT_EQ(layer->backs, 2);
}

TEST_F(VelLayerTest, CustomEventsReachTheLayerByName) {
    VelGame::getInstance()->sendCustomEvent("EVENT_DATA_SETTINGS_DIALOG");
    // The name is checked straight after the send with no frame run in between, so delivery
    // happens within the call.
    EXPECT_EQ(layer->events, (std::vector<std::string>{"EVENT_DATA_SETTINGS_DIALOG"}));
}

TEST_F(VelLayerTest, OffStageTheLayerHearsNothingUntilItEntersAgain) {
    layer->addClickable({100, 100, 100, 100});
    engine::Ref<RecordingLayer> kept = layer;
    // The references held here keep the layer alive off stage, so the same object can be added
    // again below.
    layer->removeFromParent(false);
    EXPECT_FALSE(layer->isRunning());

    tap({150, 150}, {150, 150});
    back();
    VelGame::getInstance()->sendCustomEvent("EVENT_HELP_DIALOG");
    EXPECT_TRUE(layer->clicks.empty());
    EXPECT_EQ(layer->backs, 0);
    EXPECT_TRUE(layer->events.empty());

    scene->addChild(layer);
    tap({150, 150}, {150, 150});
    back();
    VelGame::getInstance()->sendCustomEvent("EVENT_HELP_DIALOG");
    // Counts of exactly 1 also show that the input sent while off stage was dropped and not kept
    // for later.
    EXPECT_EQ(layer->clicks.size(), 1u);
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(layer->events.size(), 1u) << "listeners are made afresh, not doubled";
}

// uiScaleFor needs neither a layer nor a running game, so this does without the fixture. The scale
// rises with the type up to 4 and stays at 1 for type 5.
TEST(VelLayerScale, FollowsTheScreenType) {
    const std::pair<int, float> cases[] = {
        {1, 0.875f}, {2, 0.95f}, {3, 0.975f}, {4, 1.0f}, {5, 1.0f}};
    for (auto [type, scale] : cases) {
        EXPECT_FLOAT_EQ(VelLayer::uiScaleFor(type), scale) << "screen type " << type;
    }
}
