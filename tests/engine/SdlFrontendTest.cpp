// Smoke test of the desktop window: it opens, shows the scene, turns a synthetic
// click and Escape into a touch and the back key, and ends on SIGTERM. It
// needs an X server: ctest runs it under Xvfb (label "display"); elsewhere it
// skips itself.
#include "engine/frontends/SdlFrontend.h"

#include "engine/platform/Audio.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Pixel.h"
#include "engine/scene/Director.h"
#include "tests/engine/FrontendTestApp.h"

#include "engine/render/PngCodec.h"

#include <SDL.h>
#include <gtest/gtest.h>
#if VELMORA_TEST_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <csignal>
#include <cstdlib>

using namespace engine;

namespace {

bool displayAvailable() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event mouseButton(uint32_t type, uint32_t window, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event key(uint32_t type, SDL_Keycode code) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    return event;
}

SDL_Event windowEvent(uint32_t window, uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    return event;
}

} // namespace

TEST(SdlFrontend, OpensAWindowShowsTheFrameAndMapsInputToDesignUnits) {
    if (!displayAvailable()) {
        GTEST_SKIP() << "no X server here; ctest runs this under xvfb-run";
    }
    Director::reset();
    EffectsLog::instance().reset();
    EffectsLog::instance().captureForTesting(true);
    {
        // Window = frame (200 x 300 pixels), design 400 x 600: two units a pixel.
        SdlFrontend frontend({"Velmora test", {200, 300}, 1});
        FrontendTestApp app({400, 600}, {30, 160, 220, 255});
        ASSERT_TRUE(frontend.launch(app));
        EXPECT_EQ(frontend.windowSize(), Size(200, 300));

        frontend.frame();
        EXPECT_EQ(frontend.framesShown(), 1);
        Image shown = frontend.readWindow();
        ASSERT_FALSE(shown.empty());
        uint32_t centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        EXPECT_NEAR(pixel::red(centre), 30, 2);
        EXPECT_NEAR(pixel::green(centre), 160, 2);
        EXPECT_NEAR(pixel::blue(centre), 220, 2);

        uint32_t window = frontend.windowId();
        push(mouseButton(SDL_MOUSEBUTTONDOWN, window, 50, 75));
        SDL_Event drag{};
        drag.type = SDL_MOUSEMOTION;
        drag.motion.windowID = window;
        drag.motion.state = SDL_BUTTON_LMASK;
        drag.motion.x = 100;
        drag.motion.y = 150;
        push(drag);
        push(mouseButton(SDL_MOUSEBUTTONUP, window, 50, 75));
        push(key(SDL_KEYDOWN, SDLK_ESCAPE));
        push(key(SDL_KEYUP, SDLK_ESCAPE));
        frontend.pumpEvents(0);
        // Pixel (50, 75) from the top left is its centre (50.5, 75.5) in the frame:
        // design x = 101, y = 600 - 151 = 449.
        EXPECT_EQ(app.events, (std::vector<std::string>{"began 101,449", "moved 201,299",
                                                        "ended 101,449", "back"}));

        push(windowEvent(window, SDL_WINDOWEVENT_MINIMIZED));
        frontend.pumpEvents(0);
        EXPECT_TRUE(frontend.inBackground());
        EXPECT_EQ(app.backgrounds, 1);
        push(windowEvent(window, SDL_WINDOWEVENT_RESTORED));
        frontend.pumpEvents(0);
        EXPECT_EQ(app.foregrounds, 1);

        // SDL turns SIGTERM into a quit event; without that this would kill the test.
        std::raise(SIGTERM);
        frontend.pumpEvents(0);
        EXPECT_TRUE(frontend.hasEnded());
    }
    auto lines = EffectsLog::instance().capturedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(R"("kind":"end")"), std::string::npos) << lines.back();

    Audio::instance().setBackend(nullptr);
    MessageBox::instance().setMode(MessageBoxMode::RecordOnly);
    UrlOpener::instance().setMode(UrlOpenerMode::RecordOnly);
    EffectsLog::instance().reset();
    Director::reset();
}

#if VELMORA_TEST_X11
TEST(SdlFrontend, WindowCarriesTheAppIdAsItsClassAndTheIconWithStraightAlpha) {
    if (!std::getenv("DISPLAY") || !displayAvailable()) {
        GTEST_SKIP() << "no X server here; ctest runs this under xvfb-run";
    }
    Director::reset();
    // A 2 x 1 icon: one opaque pixel, one half covered (premultiplied on decoding).
    Image art(2, 1);
    art.setPixel(0, 0, pixel::pack(10, 20, 30, 255));
    art.setPixel(1, 0, pixel::premultiply({200, 100, 50, 128}));
    std::optional<std::vector<uint8_t>> png = encodePng(art);
    ASSERT_TRUE(png);
    {
        SdlFrontend frontend({"Velmora test", {40, 60}, 1});
        frontend.setIdentity("org.example.VelmoraTest", *png);
        FrontendTestApp app({40, 60}, {0, 0, 0, 255});
        ASSERT_TRUE(frontend.launch(app));
        SDL_Window* window = SDL_GetWindowFromID(frontend.windowId());
        ASSERT_NE(window, nullptr);
        // A display where SDL prefers another driver (a Wayland session) has no
        // X window to read. (Under ctest's Xvfb this is always X11: the server
        // does not reset between windows, see tests/CMakeLists.txt.)
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "x11") {
            GTEST_SKIP() << "SDL opened the window on " << (driver ? driver : "no driver")
                         << ", not X11";
        }
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* display = info.info.x11.display;
        ::Window xwindow = info.info.x11.window;

        XClassHint hint{};
        ASSERT_NE(XGetClassHint(display, xwindow, &hint), 0);
        EXPECT_STREQ(hint.res_class, "org.example.VelmoraTest");
        XFree(hint.res_name);
        XFree(hint.res_class);

        // _NET_WM_ICON: width, height, then ARGB words (as longs) row by row.
        Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(display, xwindow, iconAtom, 0, 64, False, XA_CARDINAL, &type,
                                     &format, &count, &after, &data),
                  Success);
        ASSERT_EQ(count, 4u);
        const long* words = reinterpret_cast<const long*>(data);
        EXPECT_EQ(words[0], 2);
        EXPECT_EQ(words[1], 1);
        EXPECT_EQ(static_cast<uint32_t>(words[2]), 0xFF0A141Eu);
        // Straight again within rounding: 0x80 alpha over (200, 100, 50).
        uint32_t half = static_cast<uint32_t>(words[3]);
        EXPECT_EQ(half >> 24, 0x80u);
        EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 200, 2);
        EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 100, 2);
        EXPECT_NEAR(static_cast<int>(half & 0xFF), 50, 2);
        XFree(data);
    }
    ::unsetenv("SDL_VIDEO_X11_WMCLASS");
    ::unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    Audio::instance().setBackend(nullptr);
    MessageBox::instance().setMode(MessageBoxMode::RecordOnly);
    UrlOpener::instance().setMode(UrlOpenerMode::RecordOnly);
    Director::reset();
}
#endif
