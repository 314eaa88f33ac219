#include "engine/frontends/Frontend.h"

#include "engine/platform/EffectsLog.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <memory>

namespace engine {

Frontend::Frontend(FrontendConfig config) : config_(std::move(config)) {
    // The lambda captures nothing, so it does not depend on this front end's lifetime.
    EffectsLog::instance().setTimeSource([] { return Director::instance().reportedTime(); });
}

Frontend::~Frontend() = default;

bool Frontend::createView() {
    Director::instance().setView(std::make_unique<View>(config_.title, config_.frameSize));
    return true;
}

bool Frontend::launch(Application& app) {
    // Kept as a plain pointer for the background hooks, so the app must outlive its use here.
    app_ = &app;
    app.initGLContextAttrs();
    if (!createView()) {
        return false;
    }
    return app.applicationDidFinishLaunching();
}

void Frontend::touchBegan(Vec2 design) {
    Director::instance().eventDispatcher().dispatchTouchBegan(design);
}

void Frontend::touchMoved(Vec2 design) {
    Director::instance().eventDispatcher().dispatchTouchMoved(design);
}

void Frontend::touchEnded(Vec2 design) {
    Director::instance().eventDispatcher().dispatchTouchEnded(design);
}

void Frontend::touchCancelled(Vec2 design) {
    Director::instance().eventDispatcher().dispatchTouchCancelled(design);
}

void Frontend::keyPressed(KeyCode key) {
    Director::instance().eventDispatcher().dispatchKeyPressed(key);
}

void Frontend::keyReleased(KeyCode key) {
    Director::instance().accessibility().keyReleased(key);
}

void Frontend::wheelTurned(Vec2 design, float notches) {
    Director::instance().eventDispatcher().dispatchScrollWheel(design, notches);
}

void Frontend::background() {
    if (background_ || ended_) {
        return;
    }
    background_ = true;
    if (app_) {
        app_->applicationDidEnterBackground();
    }
    // The app's hook stops the loop itself; pausing here too keeps "time in the
    // background does not count" true for an app that forgets.
    Director::instance().pause();
}

void Frontend::foreground() {
    if (!background_ || ended_) {
        return;
    }
    background_ = false;
    // The clock runs again before the app's hook, the reverse of the order in background().
    Director::instance().resume();
    if (app_) {
        app_->applicationWillEnterForeground();
    }
}

void Frontend::end() {
    if (ended_) {
        return;
    }
    // Set first, so a call to end() from within the steps below returns at once.
    ended_ = true;
    Director::instance().end();
    // No queued save may be lost: every write asked for before the end lands.
    FileWorker::instance().drain();
    Settings& settings = Settings::instance();
    if (settings.hasUnwrittenChanges()) {
        settings.flush();
    }
    EffectsLog::instance().record("end", "");
}

} // namespace engine
