#include "engine/frontends/SdlFrontend.h"

#include "engine/base/Log.h"
#include "engine/frontends/WindowGeometry.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioMixerBackend.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace engine {

namespace {

std::optional<KeyCode> keyCodeFor(const SDL_Keysym& keysym) {
    switch (keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::Menu;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_TAB:
        return (keysym.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    default:
        return std::nullopt;
    }
}

// SDL takes the window's application id from the environment when video starts:
// the X11 window class and the Wayland app id. A value the user set is kept.
void announceAppId(const std::string& appId) {
    if (!appId.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
    }
}

// The window icon from PNG bytes; the decoder premultiplies, the desktop wants
// straight alpha.
void setWindowIcon(const SdlLibrary& sdl, SDL_Window* window, const std::vector<uint8_t>& png) {
    if (png.empty()) {
        return;
    }
    std::optional<Image> icon = decodePng(png);
    if (!icon) {
        logLine("window", "the window icon is not a PNG picture");
        return;
    }
    // Rewrites the decoded picture in place, because the surface below is built on these same
    // pixels.
    for (uint32_t& word : icon->pixels()) {
        Color4B straight = pixel::unpremultiply(word);
        word = pixel::pack(straight.r, straight.g, straight.b, straight.a);
    }
    // Words hold red in the low byte: SDL's ABGR8888 on either byte order.
    SDL_Surface* surface =
        sdl.SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels().data(), icon->width(), icon->height(),
                                               32, icon->width() * 4, SDL_PIXELFORMAT_ABGR8888);
    // The surface only borrows the pixels of icon, so icon has to outlive it. SDL_SetWindowIcon
    // makes its own copy, which is why both can go afterwards.
    if (surface) {
        sdl.SDL_SetWindowIcon(window, surface);
        sdl.SDL_FreeSurface(surface);
    }
}

// Rounds to the nearest whole pixel but gives at least 1: 719.6 becomes 720 and 0.3 becomes 1. SDL
// refuses a texture with a side of zero.
int pixels(float value) {
    return std::max(1, static_cast<int>(std::lround(value)));
}

} // namespace

// Switches the process-wide services to the real desktop. No sound device is opened yet; the mixer
// backend does that at its first preload or play.
SdlFrontend::SdlFrontend(FrontendConfig config) : Frontend(std::move(config)) {
    Audio::instance().setBackend(std::make_unique<AudioMixerBackend>());
    MessageBox::instance().setMode(MessageBoxMode::System);
    UrlOpener::instance().setMode(UrlOpenerMode::System);
}

// Only stores the values. createView reads them once, so a later call does not reach a window that
// is already open.
void SdlFrontend::setIdentity(std::string appId, std::vector<uint8_t> iconPng) {
    appId_ = std::move(appId);
    iconPng_ = std::move(iconPng);
}

// Covers a front end driven through pumpEvents and frame, without run to close the window.
SdlFrontend::~SdlFrontend() {
    closeWindow();
}

// A failure returns false and leaves the parts already built in place; closeWindow, called by run
// or the destructor, releases them.
bool SdlFrontend::createView() {
    if (!Frontend::createView()) {
        return false;
    }
    sdl_ = openSdl();
    if (!sdl_) {
        return false;
    }
    announceAppId(appId_);
    if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logLine("window", std::string("cannot start video: ") + sdl_->SDL_GetError());
        return false;
    }
    // From here on the started subsystems have to be stopped again, even when no window follows.
    videoStarted_ = true;
    // SDL reads this hint when a texture is created, so it has to be set before frame makes the
    // first one. It smooths the picture when window and frame differ in size.
    sdl_->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Rect usable{};
    Size screen;
    if (sdl_->SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        screen = Size(static_cast<float>(usable.w), static_cast<float>(usable.h));
    }
    Size size = windowSizeFor(config().frameSize, config().windowScale, screen);
    // The size is in screen points. With SDL_WINDOW_ALLOW_HIGHDPI the drawable area may hold more
    // pixels than that, so readWindow asks the renderer for its output size instead.
    window_ = sdl_->SDL_CreateWindow(config().title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, pixels(size.width),
                                     pixels(size.height), SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        logLine("window", std::string("cannot open a window: ") + sdl_->SDL_GetError());
        return false;
    }
    setWindowIcon(*sdl_, window_, iconPng_);
    // The -1 lets SDL choose the render driver. The flags ask for no vertical sync, since run
    // paces the frames by the clock.
    sdlRenderer_ = sdl_->SDL_CreateRenderer(window_, -1, 0);
    if (!sdlRenderer_) {
        logLine("window", std::string("cannot draw into the window: ") + sdl_->SDL_GetError());
        return false;
    }
    return true;
}

// The result serves as an exit code: 1 when the launch fails, 0 once the app has ended.
int SdlFrontend::run(Application& app) {
    if (!launch(app)) {
        closeWindow();
        return 1;
    }
    // The app may have given its view a title of its own.
    if (View* view = Director::instance().view(); view && window_) {
        sdl_->SDL_SetWindowTitle(window_, view->title().c_str());
    }
    Director& director = Director::instance();
    // The time at which the coming frame is due. Starting at the present makes the first pass poll
    // without waiting.
    double next = seconds();
    while (!hasEnded()) {
        if (inBackground()) {
            // No frames while minimised; only the restore or a quit wakes us.
            pumpEvents(0.5);
            // Restarts the schedule, so the time spent minimised does not count as overdue.
            next = seconds();
            continue;
        }
        // An event can cut this wait short. The check below then finds the frame not yet due, and
        // the next pass waits for the rest.
        pumpEvents(std::max(0.0, next - seconds()));
        double now = seconds();
        // The half millisecond of slack matches the whole milliseconds of pumpEvents: with 0.4 ms
        // left it could only poll, so the frame is taken now instead of spinning. The other two
        // checks catch an end or a minimise among the events just handled.
        if (now + 0.0005 >= next && !hasEnded() && !inBackground()) {
            frame();
            // Read again for each frame, so a changed interval takes effect at once. With 0.016
            // and a frame due at 1.000, a start at 1.003 puts the next at 1.016 and keeps the
            // rhythm; a start at 1.050 puts it at 1.050 and drops the missed frames.
            double interval =
                director.animationInterval() > 0 ? director.animationInterval() : 1.0 / 60;
            // A late frame does not make the next ones hurry to catch up.
            next = std::max(next + interval, now);
        }
    }
    closeWindow();
    return 0;
}

// Waits for the first event only, then drains the queue by polling. Once an event has ended the
// app, those behind it are left unhandled.
void SdlFrontend::pumpEvents(double maxWaitSeconds) {
    if (!sdl_) {
        return;
    }
    SDL_Event event;
    // Cut down to whole milliseconds: 0.0167 gives 16, and anything below 0.001 gives 0, which
    // polls.
    int waitMs = static_cast<int>(maxWaitSeconds * 1000);
    bool got = waitMs > 0 ? sdl_->SDL_WaitEventTimeout(&event, waitMs) != 0
                          : sdl_->SDL_PollEvent(&event) != 0;
    while (got && !hasEnded()) {
        handle(event);
        got = sdl_->SDL_PollEvent(&event) != 0;
    }
}

// Steps the director even when nothing needs drawing; framesShown_ counts only the frames that
// were uploaded and presented here.
void SdlFrontend::frame() {
    if (hasEnded()) {
        return;
    }
    Director& director = Director::instance();
    double now = seconds();
    // A negative lastFrame_ means there is no earlier frame to measure from, so one nominal
    // interval stands in for the elapsed time.
    double dt = lastFrame_ < 0 ? director.animationInterval() : now - lastFrame_;
    lastFrame_ = now;
    director.stepFrame(dt);
    // The app may end itself during the step; nothing is drawn after that.
    if (director.hasEnded()) {
        end();
        return;
    }
    // An unchanged scene costs neither drawing nor upload, and the window keeps what was last
    // presented.
    if (!director.needsRedraw() || !sdlRenderer_) {
        return;
    }
    Size frameSize = director.frameSize();
    int width = pixels(frameSize.width);
    int height = pixels(frameSize.height);
    renderer_.beginFrame(width, height, Color4B(0, 0, 0, 255));
    director.drawFrame(renderer_);
    bool fresh = false;
    // True for the first frame, after a change of the frame size and after a device reset. A new
    // texture has undefined contents, so fresh forces a full upload below.
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        fresh = true;
        if (texture_) {
            sdl_->SDL_DestroyTexture(texture_);
        }
        // ABGR8888 is R, G, B, A in memory order: the frame buffer's own layout.
        texture_ = sdl_->SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = width;
        textureHeight_ = height;
        // The null texture_ brings the next drawn frame back to this branch for another try,
        // whatever size was recorded.
        if (!texture_) {
            logLine("window",
                    std::string("cannot make the frame texture: ") + sdl_->SDL_GetError());
            return;
        }
        // The frame replaces what lies under it, so its alpha must not blend it with the cleared
        // background.
        sdl_->SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    const Image& image = renderer_.frameBuffer();
    if (fresh || renderer_.lastFrameWasWhole()) {
        sdl_->SDL_UpdateTexture(texture_, nullptr, image.pixels().data(), image.width() * 4);
    } else {
        // The texture keeps the last frame: only the redrawn rectangles go up.
        for (const IntRect& r : renderer_.lastDamage()) {
            // The source starts at the rectangle's top left pixel, but the pitch stays that of the
            // whole image: in a frame 640 wide the next row lies 2560 bytes on, however narrow the
            // rectangle.
            SDL_Rect rect{r.x, r.y, r.width, r.height};
            sdl_->SDL_UpdateTexture(texture_, &rect, image.row(r.y) + r.x, image.width() * 4);
        }
    }
    show();
    ++framesShown_;
}

// Presents the texture as it stands, without stepping or redrawing the app, so handle can also use
// it when the window is uncovered. Before the first frame there is no texture and the window is
// plain black.
void SdlFrontend::show() {
    if (!sdlRenderer_) {
        return;
    }
    sdl_->SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    sdl_->SDL_RenderClear(sdlRenderer_);
    if (texture_) {
        sdl_->SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    }
    sdl_->SDL_RenderPresent(sdlRenderer_);
}

Image SdlFrontend::readWindow() {
    if (!sdlRenderer_) {
        return {};
    }
    int width = 0;
    int height = 0;
    sdl_->SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
    // After a present the back buffer is undefined, so draw the frame again
    // and read it before it is shown.
    sdl_->SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    sdl_->SDL_RenderClear(sdlRenderer_);
    if (texture_) {
        sdl_->SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    }
    Image image(width, height);
    // The null rectangle reads the whole output. When reading fails the caller gets an empty image
    // and nothing is presented.
    if (sdl_->SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                   image.pixels().data(), width * 4) != 0) {
        return {};
    }
    sdl_->SDL_RenderPresent(sdlRenderer_);
    return image;
}

// Pushing an event also wakes a loop that is waiting in pumpEvents, and handle then ends the app
// on the loop's own thread.
void SdlFrontend::requestQuit() {
    // Without the library loaded no window loop runs that could hear it.
    if (const SdlLibrary* sdl = loadedSdl()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        sdl->SDL_PushEvent(&quit);
    }
}

// SDL numbers its windows from 1, so 0 can stand for no window.
uint32_t SdlFrontend::windowId() const {
    return window_ ? sdl_->SDL_GetWindowID(window_) : 0;
}

// In screen points, the unit of the mouse positions that toDesign converts, not in output pixels.
// Both sides are 0 without a window.
Size SdlFrontend::windowSize() const {
    int width = 0;
    int height = 0;
    if (window_) {
        sdl_->SDL_GetWindowSize(window_, &width, &height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Goes from window points to frame pixels and on to the view's design coordinates; without a view
// the frame pixel is returned as it is.
Vec2 SdlFrontend::toDesign(int windowX, int windowY) const {
    Director& director = Director::instance();
    // The added 0.5 aims at the middle of the point. In a window half the size of the frame, x =
    // 10 covers pixels 20 and 21 and gives 10.5 * 2 = 21, the line between them.
    Vec2 pixel =
        windowToFramePixel({static_cast<float>(windowX) + 0.5f, static_cast<float>(windowY) + 0.5f},
                           windowSize(), director.frameSize());
    View* view = director.view();
    return view ? view->pixelToDesign(pixel) : pixel;
}

void SdlFrontend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        end();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            end();
            break;
        // Only minimise and restore: X11 sends hidden/shown pairs while the window
        // is being mapped, which must not look like a trip to the background.
        case SDL_WINDOWEVENT_MINIMIZED:
            if (pressed_) {
                pressed_ = false;
                touchCancelled(lastTouch_);
            }
            background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            foreground();
            lastFrame_ = -1;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            show();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (pressed_) {
                pressed_ = false;
                touchCancelled(lastTouch_);
            }
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's contents (or the texture itself) are gone: draw anew.
        if (event.type == SDL_RENDER_DEVICE_RESET && texture_) {
            sdl_->SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
        Director::instance().markDirty();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        background();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        foreground();
        lastFrame_ = -1;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !pressed_) {
            pressed_ = true;
            lastTouch_ = toDesign(event.button.x, event.button.y);
            touchBegan(lastTouch_);
        }
        break;
    case SDL_MOUSEMOTION:
        if (pressed_) {
            lastTouch_ = toDesign(event.motion.x, event.motion.y);
            touchMoved(lastTouch_);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && pressed_) {
            pressed_ = false;
            lastTouch_ = toDesign(event.button.x, event.button.y);
            touchEnded(lastTouch_);
        }
        break;
    case SDL_MOUSEWHEEL: {
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            notches = -notches;
        }
        if (notches != 0) {
            wheelTurned(toDesign(event.wheel.mouseX, event.wheel.mouseY), notches);
        }
        break;
    }
    case SDL_KEYDOWN:
        if (!event.key.repeat) {
            if (auto key = keyCodeFor(event.key.keysym)) {
                keyPressed(*key);
            }
        }
        break;
    case SDL_KEYUP:
        if (auto key = keyCodeFor(event.key.keysym)) {
            keyReleased(*key);
        }
        break;
    default:
        break;
    }
}

// Releases things in the reverse order of their creation, since the texture depends on the
// renderer and the renderer on the window. Each handle is cleared as it goes, so a half-built
// start and a repeated call both work.
void SdlFrontend::closeWindow() {
    if (texture_) {
        sdl_->SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (sdlRenderer_) {
        sdl_->SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
    }
    if (window_) {
        sdl_->SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

// The steady clock does not jump when the system time is set, so waits and frame times stay sound.
// Only the difference between two readings has a meaning.
double SdlFrontend::seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace engine
