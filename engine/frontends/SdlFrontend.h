// The desktop front end on SDL2: a window of the frame size x the window scale,
// real time, the left mouse button as the one touch, Escape and the back key as
// KeyCode::Back, minimise and restore as background and foreground. Closing the
// window, SIGINT and SIGTERM (SDL turns both into a quit event) end the app
// cleanly. Between frames it waits for events, so an idle window costs little.
#pragma once

#include "engine/frontends/Frontend.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

struct SdlLibrary;

class SdlFrontend : public Frontend {
public:
    explicit SdlFrontend(FrontendConfig config = {});
    ~SdlFrontend() override;

    // Before the window opens: the application id the desktop groups the window
    // under (its desktop entry's name) and the window's icon as PNG bytes.
    void setIdentity(std::string appId, std::vector<uint8_t> iconPng);

    // Launches, runs frames at the director's interval until the app ends, ends.
    int run(Application& app) override;

    // The loop's two halves, for tests and tools that drive it themselves:
    // handle the pending events (waiting at most maxWaitSeconds for the first),
    // and one frame of real time, shown when the director drew something.
    void pumpEvents(double maxWaitSeconds);
    void frame();

    // Any thread: asks the loop to end as closing the window would.
    static void requestQuit();

    // What the window shows, at the window's output pixel size; empty without a
    // window.
    Image readWindow();
    uint32_t windowId() const;
    Size windowSize() const;
    int framesShown() const { return framesShown_; }

protected:
    bool createView() override;

private:
    void handle(const SDL_Event& event);
    Vec2 toDesign(int windowX, int windowY) const;
    void show();
    void closeWindow();
    static double seconds();

    Renderer renderer_;
    std::string appId_;
    std::vector<uint8_t> iconPng_;
    // Set once the window opens; every SDL call below goes through it.
    const SdlLibrary* sdl_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool videoStarted_ = false;
    bool pressed_ = false;
    Vec2 lastTouch_;
    double lastFrame_ = -1;
    int framesShown_ = 0;
};

} // namespace engine
