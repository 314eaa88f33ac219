// The process-wide director: virtual clock, scheduler, action runner, event
// dispatcher, the running scene and the stack under it, and the frame.
// One frame: deliver worker completions, advance timers, advance actions, swap
// a requested scene. Drawing happens apart, when asked and when dirty.
#pragma once

#include "engine/actions/ActionRunner.h"
#include "engine/actions/Clock.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Accessibility.h"
#include "engine/scene/NodeListenerGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Renderer;

// What the effects log records when a scene change is asked for.
struct SceneChange {
    std::string op;         // "replace", "push" or "pop"
    Ref<Scene> scene;       // the scene that will run (for a pop: the one uncovered)
    std::string transition; // "fade" or "none"
    double duration = 0;
};

class Director {
public:
    static Director& instance() {
        if (!instance_) {
            create();
        }
        return *instance_;
    }
    // The director if it exists; node destructors use this so they never
    // resurrect a director torn down at exit.
    static Director* existing() { return instance_.get(); }
    // Tears everything down (scenes leave the stage, timers, actions and
    // listeners are dropped) and starts a fresh director; for tests.
    static void reset();

    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Clock& clock() { return clock_; }
    double time() const { return clock_.now(); }
    // The clock sums frame steps, which leaves float noise (3.9999999999999907);
    // logs and dumps show it rounded to the microsecond.
    double reportedTime() const { return std::round(clock_.now() * 1e6) / 1e6; }
    Scheduler& scheduler() { return scheduler_; }
    ActionRunner& actionRunner() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }
    Accessibility& accessibility() { return accessibility_; }

    // ---- Scenes
    // Starts the first scene at once.
    void runWithScene(Ref<Scene> scene);
    // Requests take effect at the swap step of the next frame (or of the frame
    // in progress); a second request before the swap replaces the first.
    void replaceScene(Ref<Scene> scene);
    // Out to black over half the time, swap, in over the other half.
    void replaceScene(Ref<Scene> scene, double fadeSeconds);
    void pushScene(Ref<Scene> scene);
    // Pops the running scene; with nothing under it the director ends.
    void popScene();
    Scene* runningScene() const { return running_.get(); }
    // The scenes under the running one, bottom first.
    const std::vector<Ref<Scene>>& sceneStack() const { return stack_; }
    bool isInTransition() const { return fade_.has_value(); }
    // True from a scene-change request until its swap, and during a fade.
    bool isInputBlocked() const { return pending_.has_value() || fade_.has_value(); }
    // Black overlay opacity of the running fade, 0 without one.
    uint8_t fadeOpacity() const;
    void setSceneChangeObserver(std::function<void(const SceneChange&)> observer) {
        sceneObserver_ = std::move(observer);
    }

    // ---- Frames
    void stepFrame(double dt);
    void drawFrame(Renderer& renderer);
    void markDirty() { dirty_ = true; }
    bool needsRedraw() const { return dirty_; }
    void clearDirty() { dirty_ = false; }
    // Background: frames still come but the clock stands still; the first
    // frame after resume() has a normal step.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // The front end stops its loop after the frame in which this was asked.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    uint64_t frameCount() const { return frames_; }

    // ---- View and resolution
    void setView(std::unique_ptr<View> view);
    View* view() const { return view_.get(); }
    void setDesignResolution(Size design);
    Size designSize() const;
    Size visibleSize() const { return designSize(); }
    Vec2 visibleOrigin() const { return {}; }
    Size frameSize() const;
    float contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }

    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    bool isDisplayStats() const { return displayStats_; }
    void setDisplayStats(bool shown) { displayStats_ = shown; }

private:
    enum class Op { Replace, Push, Pop };
    struct Request {
        Op op;
        Ref<Scene> scene;
        double fadeSeconds = 0;
    };
    struct Fade {
        double start = 0;
        double length = 0;
        bool swapped = false;
    };

    Director();
    static void create();
    void request(Op op, Ref<Scene> scene, double fadeSeconds);
    void advanceSceneChange();
    void swap(Request request);
    void teardown();

    static std::unique_ptr<Director> instance_;

    Clock clock_;
    Scheduler scheduler_{clock_};
    ActionRunner actions_;
    // The dispatcher asks the graph about the nodes its listeners are bound to.
    NodeListenerGraph listenerGraph_{*this};
    EventDispatcher events_{listenerGraph_};
    // Before the scenes: their nodes tell it when they die.
    Accessibility accessibility_;
    Ref<Scene> running_;
    std::vector<Ref<Scene>> stack_;
    std::optional<Request> pending_;
    std::optional<Fade> fade_;
    std::function<void(const SceneChange&)> sceneObserver_;
    std::unique_ptr<View> view_;
    Size fallbackDesign_{800, 1280};
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    uint64_t frames_ = 0;
    bool dirty_ = true;
    bool paused_ = false;
    bool resumedFromPause_ = false;
    bool ended_ = false;
    bool displayStats_ = false;
};

} // namespace engine
