// What a front end provides, and the steps every front end shares. A front end
// creates the view of the frame size, runs the application's hooks and the
// director's frames, turns its input into touches and keys in design
// coordinates, shows or saves the frames, and ends the app cleanly.
//
// The template, in the order a front end's run() goes through it:
//   1. app.initGLContextAttrs(), then createView(): the frame size in pixels
//   2. app.applicationDidFinishLaunching(); false ends the run with code 1
//   3. frames: Director::stepFrame, then present when the director is dirty
//   4. input: touchBegan/Moved/Ended/Cancelled and key() below
//   5. background()/foreground() when the app leaves and returns
//   6. end(): stop, drain the file worker, flush unwritten settings, log "end"
#pragma once

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"

#include <string>

namespace engine {

class Application;

struct FrontendConfig {
    std::string title = "Velmora";
    Size frameSize{720, 1280};
    // Desktop only: window size = frame size x this; 0 fits the window to the screen.
    float windowScale = 0;
};

class Frontend {
public:
    explicit Frontend(FrontendConfig config);
    virtual ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    const FrontendConfig& config() const { return config_; }

    // Steps 1 and 2: false when the view could not be made or the app refused to
    // launch. run() calls it; drivers that step frames themselves call it first.
    bool launch(Application& app);
    // Launches, runs frames until the app ends, then ends. 0 for a normal end,
    // 1 when the launch failed.
    virtual int run(Application& app) = 0;

    // Input in design coordinates (origin bottom left, y up), for the director's
    // event dispatcher. The back key arrives as a press and a release.
    void touchBegan(Vec2 design);
    void touchMoved(Vec2 design);
    void touchEnded(Vec2 design);
    void touchCancelled(Vec2 design);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void wheelTurned(Vec2 design, float notches);

    // The app's hooks, and the director's clock stops while in the background.
    void background();
    void foreground();
    bool inBackground() const { return background_; }

    // The ending sequence; runs once, later calls do nothing.
    void end();
    bool hasEnded() const { return ended_; }

protected:
    // The view of config().frameSize goes to the director; the desktop also opens
    // its window here.
    virtual bool createView();
    Application* application() const { return app_; }

private:
    FrontendConfig config_;
    Application* app_ = nullptr;
    bool background_ = false;
    bool ended_ = false;
};

} // namespace engine
