// Scene changes (timing, fades, the stack), the frame order, pause, dirtiness
// and the scene-change observer.
#include "engine/scene/Director.h"
#include "engine/actions/Actions.h"
#include "engine/base/MainQueue.h"
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives the shared Director through scene requests and fixed 1/60 s steps, then checks what it
// reports. Scenes made by the fixture write their enter and exit calls into one log, so a test can
// compare the exact order of a swap. Requests only queue a change; the following frames() call
// carries it out, which is why most checks come in pairs, before and after stepping. The last
// tests set a view and read pixels back from a software frame.
constexpr double FRAME = 1.0 / 60;

// Calls the base hook before logging, so an entry means that the base part of entering or leaving
// has already returned.
struct TrackedScene : Scene {
    explicit TrackedScene(std::vector<std::string>* log, std::string label)
        : log_(log), label_(std::move(label)) {}
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(label_ + ":enter");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(label_ + ":exit");
    }
    // Not owned: points at the fixture's log, which has to outlive each scene that writes to it.
    std::vector<std::string>* log_;
    std::string label_;
};

class DirectorTest : public ::testing::Test {
protected:
    // The Director is one instance for the whole process, so it is reset on both sides of a test;
    // scenes, time or a view from one test would otherwise leak into the next.
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
    Director& director() { return Director::instance(); }
    Ref<Scene> scene(const std::string& label) { return makeRef<TrackedScene>(&log, label); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            director().stepFrame(FRAME);
        }
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextFrameAndALaterRequestWins) {
    auto a = scene("a");
    director().runWithScene(a);
    director().replaceScene(scene("b"));
    // Takes the place of the waiting request for "b". The log below is compared whole, so it also
    // proves that "b" was neither entered nor exited.
    director().replaceScene(scene("c"));
    EXPECT_EQ(director().runningScene(), a.get());
    EXPECT_TRUE(director().isInputBlocked());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:exit", "c:enter"}));
    EXPECT_FALSE(director().isInputBlocked());
}

TEST_F(DirectorTest, FadeSwapsWhenBlackAndBlocksInputThroughout) {
    auto a = scene("a");
    director().runWithScene(a);
    auto b = scene("b");
    director().replaceScene(b, 0.25);
    // The 0.25 s fade spends 0.125 s going to black and 0.125 s coming back. Seven frames are
    // about 0.117 s, just short of the swap; a linear ramp would stand near 238 of 255 here.
    frames(7);
    EXPECT_EQ(director().runningScene(), a.get());
    EXPECT_GT(director().fadeOpacity(), 200);
    frames(1); // 8/60 s >= 0.125 s: black, swap
    EXPECT_EQ(director().runningScene(), b.get());
    EXPECT_GT(director().fadeOpacity(), 230); // fading in since 0.125 s
    EXPECT_TRUE(director().isInputBlocked());
    // Frame 14 is about 0.233 s, one frame before the end, so the transition must still be on.
    frames(6);
    EXPECT_TRUE(director().isInTransition());
    frames(1); // 15/60 s = 0.25 s
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(director().isInputBlocked());
    EXPECT_EQ(director().fadeOpacity(), 0);
}

TEST_F(DirectorTest, TheOutgoingSceneStopsAtTheRequest) {
    auto a = scene("a");
    director().runWithScene(a);
    int fired = 0;
    // A timer and an action are both set up, since either could carry on independently; each would
    // be due after about three frames.
    a->scheduleOnce("end-scene", 0.05, [&] { ++fired; });
    a->runAction(sequence(delay(0.05), callFunc([&] { ++fired; })));
    director().replaceScene(scene("b"), 1.0);
    // 20 frames are 0.33 s, well past the 0.05 s delays but short of the swap at 0.5 s. "a" is
    // still the running scene, so the zero count comes from its being stopped and not from its
    // being gone.
    frames(20);
    EXPECT_EQ(director().runningScene(), a.get());
    EXPECT_EQ(fired, 0);
}

TEST_F(DirectorTest, PushKeepsTheCoveredSceneAliveAndPopReentersIt) {
    auto a = scene("a");
    director().runWithScene(a);
    auto b = scene("b");
    director().pushScene(b);
    frames(1);
    // The stack holds covered scenes only; the running one is not counted, hence one entry for two
    // live scenes.
    ASSERT_EQ(director().sceneStack().size(), 1u);
    EXPECT_EQ(director().sceneStack()[0].get(), a.get());
    EXPECT_FALSE(a->isRunning());
    director().popScene();
    frames(1);
    EXPECT_EQ(director().runningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(director().sceneStack().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:exit", "b:enter", "b:exit", "a:enter"}));
    // With nothing left on the stack to return to, a pop ends the director.
    director().popScene();
    frames(1);
    EXPECT_TRUE(director().hasEnded());
}

TEST_F(DirectorTest, ObserverSeesEachRequest) {
    std::vector<std::string> changes;
    director().setSceneChangeObserver([&](const SceneChange& c) {
        changes.push_back(c.op + " " + c.transition + " " + std::to_string(c.duration));
    });
    director().runWithScene(scene("a"));
    director().replaceScene(scene("b"), 0.25);
    director().pushScene(scene("c"));
    // No frame has been stepped, so the observer is called at the request and not at the swap. The
    // first runWithScene is not reported, and std::to_string writes six decimals, which turns 0.25
    // into 0.250000.
    EXPECT_EQ(changes, (std::vector<std::string>{"replace fade 0.250000", "push none 0.000000"}));
}

TEST_F(DirectorTest, FrameDeliversCompletionsBeforeTimers) {
    auto a = scene("a");
    director().runWithScene(a);
    std::vector<std::string> order;
    a->scheduleOnce("t", 0, [&] { order.push_back("timer"); });
    // Posted after the timer was scheduled yet expected first, so the order comes from the frame's
    // phases and not from who registered earlier.
    MainQueue::instance().post([&] { order.push_back("completion"); });
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"completion", "timer"}));
}

TEST_F(DirectorTest, PausedClockStandsStillAndResumesWithANormalStep) {
    auto a = scene("a");
    director().runWithScene(a);
    bool fired = false;
    a->scheduleOnce("t", 0.5, [&] { fired = true; });
    director().pause();
    director().stepFrame(10);
    EXPECT_EQ(director().time(), 0);
    director().resume();
    // Only one normal step is counted after a resume. Had the full 10 s gone in, time() would read
    // 10 and the 0.5 s timer would have fired.
    director().stepFrame(10); // the front end's measured step includes the background
    EXPECT_NEAR(director().time(), FRAME, 1e-12);
    EXPECT_FALSE(fired);
}

TEST_F(DirectorTest, ChangesMarkTheFrameDirtyAndDrawingClearsIt) {
    auto a = scene("a");
    director().runWithScene(a);
    Renderer renderer;
    director().drawFrame(renderer);
    EXPECT_FALSE(director().needsRedraw());
    frames(1);
    EXPECT_FALSE(director().needsRedraw());
    a->setPositionX(1);
    EXPECT_TRUE(director().needsRedraw());
    director().drawFrame(renderer);
    a->runAction(moveBy(0.1, {1, 0}));
    // Clears whatever starting the action may have marked, so the flag checked below can come only
    // from the move made during the frame.
    director().clearDirty();
    frames(1);
    EXPECT_TRUE(director().needsRedraw());
}

TEST_F(DirectorTest, ViewStretchesTheDesignAreaToTheFrame) {
    auto view = std::make_unique<View>("Velmora", Size(1536, 2048));
    view->setDesignResolution({800, 1064});
    director().setView(std::move(view));
    EXPECT_EQ(director().visibleSize(), Size(800, 1064));
    EXPECT_EQ(director().frameSize(), Size(1536, 2048));
    const View& v = *director().view();
    // Each axis has its own scale: 1536/800 is 1.92 while 2048/1064 is about 1.925, so the picture
    // is stretched slightly and not letterboxed.
    EXPECT_FLOAT_EQ(v.scaleX(), 1.92f);
    EXPECT_FLOAT_EQ(v.scaleY(), 2048.0f / 1064);
    // Design y grows upwards and pixel y downwards, so the design's top edge, 1064, lands on pixel
    // row 0, and the last pixel row maps back to design y 0.
    Vec2 topLeft = v.designToPixel().apply({0, 1064});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1e-3);
    Vec2 design = v.pixelToDesign({1536, 2048});
    EXPECT_NEAR(design.x, 800, 1e-3);
    EXPECT_NEAR(design.y, 0, 1e-3);
}

TEST_F(DirectorTest, DrawFrameMapsDesignUnitsToPixelsAndDrawsTheFadeOverlay) {
    auto view = std::make_unique<View>("t", Size(40, 30));
    view->setDesignResolution({20, 15}); // two pixels per unit
    director().setView(std::move(view));
    auto a = scene("a");
    a->addChild(LayerColor::create({255, 0, 0, 255}, 10, 5)); // bottom-left corner
    director().runWithScene(a);
    Renderer renderer;
    renderer.beginFrame(40, 30, Color4B(0, 0, 0, 0));
    director().drawFrame(renderer);
    const Image& frame = renderer.frameBuffer();
    // The 10 by 5 layer covers 20 by 10 pixels, columns 0 to 19 and rows 20 to 29. (5,25) is
    // inside, (5,15) above it and (25,25) to its right; the clear colour is transparent, so alpha
    // 0 means nothing was drawn there.
    EXPECT_EQ(pixel::unpremultiply(frame.pixel(5, 25)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel::unpremultiply(frame.pixel(5, 15)).a, 0);
    EXPECT_EQ(pixel::unpremultiply(frame.pixel(25, 25)).a, 0);

    director().replaceScene(scene("b"), 1.0);
    frames(30); // half way: black, swapped
    // Cleared again so the red of the first draw cannot linger. Scene "b" is empty, so the opaque
    // black found below is the overlay's.
    renderer.beginFrame(40, 30, Color4B(0, 0, 0, 0));
    director().drawFrame(renderer);
    EXPECT_EQ(pixel::unpremultiply(renderer.frameBuffer().pixel(5, 25)), Color4B(0, 0, 0, 255));
}
