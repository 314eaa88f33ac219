// Launch steps in the order the view, the resolution and the singleton need them.
#include "src/core/Application.h"

#include "engine/platform/Audio.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/AccessibilityHost.h"
#include "src/core/PlatformBridge.h"
#include "src/core/ScreenClass.h"
#include "src/core/SettingKeys.h"
#include "src/core/VelGame.h"

#include <memory>

static_assert(setting::FIRST_STORY.fallback == Application::DEFAULT_FIRST_STORY);

namespace {
// The frame the view gets when no front end made one: the headless default.
constexpr engine::Size FALLBACK_FRAME{720, 1280};
} // namespace

Application::~Application() {
    engine::Audio::instance().shutdown();
}

void Application::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisampling = false;
    setGLContextAttrs(attrs);
}

bool Application::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    if (!director.view()) {
        director.setView(std::make_unique<engine::View>(VIEW_TITLE, FALLBACK_FRAME));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60);

    engine::Size frame = director.view()->frameSize();
    int os = PCGetPlatform();

    ScreenClass screen = classifyScreen(frame.width, frame.height);
    engine::FileSystem::instance().setResolutionFolders({screen.resolutionFolder});
    director.setContentScaleFactor(screen.contentScaleFactor);
    director.setDesignResolution(screen.designSize);

    VelGame::getInstance()->init(os, screen.screenType, screen.layoutScale, screen.hd);
    connectAccessibilityHost();

    engine::Ref<engine::Scene> first = firstSceneFactory ? firstSceneFactory() : nullptr;
    director.runWithScene(first ? first : engine::Scene::create());
    return true;
}

void Application::applicationDidEnterBackground() {
    engine::Director::instance().pause();
    engine::Audio::instance().pauseAll();
    // A backgrounded app no longer runs its frame loop, so the deferred flush
    // timer would not fire, and the system may kill the process at any moment.
    engine::Settings& settings = engine::Settings::instance();
    if (settings.hasUnwrittenChanges()) {
        settings.flush();
    }
}

void Application::applicationWillEnterForeground() {
    engine::Director::instance().resume();
    engine::Audio::instance().resumeAll();
}

std::string Application::firstStoryId() {
    std::string id = setting::read(engine::Settings::instance(), setting::FIRST_STORY);
    return id.empty() ? DEFAULT_FIRST_STORY : id;
}
