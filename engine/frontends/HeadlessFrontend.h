// The front end without a window: virtual time in exact frames of 1/60 s, input
// injected by a driver or a test, frames drawn only when a screenshot is asked
// for. Opens no sound device; message boxes and addresses are only recorded.
#pragma once

#include "engine/frontends/Frontend.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <string>

namespace engine {

class HeadlessFrontend : public Frontend {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60;
    // What run() does without a driver: start up, run 10 s, quit.
    static constexpr int DEFAULT_RUN_FRAMES = 600;

    explicit HeadlessFrontend(FrontendConfig config = {});

    // Launches, steps DEFAULT_RUN_FRAMES frames (fewer if the app ends itself),
    // then ends.
    int run(Application& app) override;

    // Each frame first waits for the file jobs queued before it, so their
    // completions arrive in the same frame in every run. Stops early, with the
    // ending sequence, when the app ends itself; returns the frames stepped.
    int stepFrames(int count);

    // Waits in real time (at most maxSeconds) until the file worker and the
    // HTTP client are idle, then steps one frame so that their completions are
    // delivered. False when they were still busy at the limit.
    bool settle(double maxSeconds = 10);

    // The phases of one touch, and the back key (or any key) pressed and released. None of
    // them steps a frame.
    void tap(Vec2 design);
    void back();
    // A key pressed and released, as the window's keyboard sends it.
    void key(KeyCode code);

    // Draws the current frame and writes it as PNG; false when it cannot be
    // written.
    bool screenshot(const std::string& path);
    // Draws the current frame into the frame buffer and returns it.
    const Image& drawFrame();

private:
    Renderer renderer_;
};

} // namespace engine
