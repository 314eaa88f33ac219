// While the app is in the background its frame loop is stopped: commands that
// would be followed by a frame run none, and wait advances nothing.
#include "app/ScriptRunner.h"

#include "app/HostCallbacks.h"
#include "app/SceneDump.h"
#include "engine/frontends/HeadlessFrontend.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/ui/WebView.h"

#include <cstdio>
#include <cstdlib>

namespace {

using Kind = ScriptCommand::Kind;

// The upper limit for one settle, in seconds, used both in the foreground and in the background.
constexpr double SETTLE_SECONDS = 10;

// The web view a link inside the shown page would belong to: the first visible
// one in drawing order, else the first at all.
engine::WebView* findWebView(engine::Node& node, bool visibleOnly) {
    // A hidden node hides its whole subtree, so the search turns back here without looking at the
    // children, even if they are marked visible themselves.
    if (visibleOnly && !node.isVisible()) {
        return nullptr;
    }
    if (auto* web = dynamic_cast<engine::WebView*>(&node)) {
        return web;
    }
    // Goes down into each child before trying the next one, and the first hit ends the search.
    for (const auto& child : node.children()) {
        if (engine::WebView* found = findWebView(*child, visibleOnly)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void applySetting(const ScriptCommand& command) {
    engine::Settings& settings = engine::Settings::instance();
    // valueType says which of the value fields parseScriptLine filled; the others still hold their
    // defaults and must not be read.
    switch (command.valueType) {
    case ScriptCommand::ValueType::Bool:
        settings.setBool(command.key, command.boolValue);
        break;
    case ScriptCommand::ValueType::Int:
        settings.setInt(command.key, command.intValue);
        break;
    case ScriptCommand::ValueType::String:
        settings.setString(command.key, command.text);
        break;
    }
}

ScriptRunner::ScriptRunner(engine::HeadlessFrontend& frontend, engine::Application& app,
                           std::FILE* out)
    : frontend_(frontend), app_(app), out_(out) {}

bool ScriptRunner::launch() {
    // Set before the attempt, so it tells that launch was called and not that it succeeded.
    launched_ = true;
    return frontend_.launch(app_);
}

// The commands step frames through here, so the background check sits in one place. Calling
// stepFrames directly would run frames while the loop should stand still.
void ScriptRunner::frames(int count) {
    if (!frontend_.inBackground()) {
        frontend_.stepFrames(count);
    }
}

void ScriptRunner::print(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    // A driver on the other end of a pipe waits for this line before its next command.
    std::fflush(out_);
}

// Goes to stderr, so the output stream carries nothing but the lines from print. The script's own
// line number is given so the command can be found.
ScriptRunner::Outcome ScriptRunner::fail(const ScriptCommand& command, const std::string& message) {
    std::fprintf(stderr, "velmora: script line %d: %s\n", command.line, message.c_str());
    return Outcome::Failed;
}

bool ScriptRunner::navigateWebView(const std::string& url) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) {
        return false;
    }
    // A second search that includes hidden views runs only if no visible one was found, so a
    // hidden view earlier in the tree does not win over a shown one.
    engine::WebView* web = findWebView(*scene, true);
    if (!web) {
        web = findWebView(*scene, false);
    }
    if (!web) {
        return false;
    }
    web->navigate(url);
    return true;
}

// A touch that nothing took is the usual reason a script "does nothing": sent
// during a scene's fade, or at a place where nothing is. One debug line says so.
void ScriptRunner::reportMissedTouch(const ScriptCommand& command, const char* name) {
    using BeganTouch = engine::EventDispatcher::BeganTouch;
    const BeganTouch began = engine::Director::instance().eventDispatcher().lastBeganTouch();
    if (began == BeganTouch::Taken) {
        return;
    }
    std::fprintf(stderr, "velmora: script line %d: %s %g %g hit nothing: %s\n", command.line, name,
                 command.point.x, command.point.y,
                 began == BeganTouch::Blocked ? "input waits for a scene change or a fade to finish"
                                              : "no node there takes a touch");
}

ScriptRunner::Outcome ScriptRunner::run(const ScriptCommand& command) {
    if (frontend_.hasEnded()) {
        return Outcome::Ended;
    }
    switch (command.kind) {
    case Kind::Set:
        applySetting(command);
        break;
    case Kind::Wait:
        frames(command.frames);
        break;
    case Kind::Settle:
        if (frontend_.inBackground()) {
            engine::FileWorker::instance().drain();
            engine::HttpClient::instance().waitUntilIdle(SETTLE_SECONDS);
        } else {
            frontend_.settle(SETTLE_SECONDS);
        }
        break;
    case Kind::Tap:
        frontend_.tap(command.point);
        reportMissedTouch(command, "tap");
        frames(1);
        break;
    case Kind::Down:
        frontend_.touchBegan(command.point);
        reportMissedTouch(command, "down");
        frames(1);
        break;
    case Kind::Move:
        frontend_.touchMoved(command.point);
        frames(1);
        break;
    case Kind::Up:
        frontend_.touchEnded(command.point);
        frames(1);
        break;
    case Kind::Back:
        frontend_.back();
        frames(1);
        break;
    case Kind::Key:
        frontend_.key(command.keyCode);
        frames(1);
        break;
    case Kind::Background:
        frontend_.background();
        break;
    case Kind::Foreground:
        frontend_.foreground();
        break;
    case Kind::HostParams:
        HostCallbacks::gameParameterChanged("", command.text);
        frames(1);
        break;
    case Kind::HostDeepLink:
        HostCallbacks::deepLink(command.text);
        frames(1);
        break;
    case Kind::HostAction:
        HostCallbacks::imageMessageAction(command.text);
        frames(1);
        break;
    case Kind::HostMessage:
        HostCallbacks::textMessage(command.title, command.text);
        frames(1);
        break;
    case Kind::HostConsent:
        HostCallbacks::promptConsent();
        frames(1);
        break;
    case Kind::WebView:
        if (!navigateWebView(command.text)) {
            return fail(command, "no web view on screen");
        }
        frames(1);
        break;
    case Kind::Dump:
        print(dumpRunningScene());
        break;
    case Kind::Settings:
        print(dumpSettings());
        break;
    case Kind::Screenshot:
        if (!frontend_.screenshot(command.text)) {
            return fail(command, "cannot write the screenshot " + command.text);
        }
        break;
    case Kind::Quit:
        finish();
        return Outcome::Ended;
    case Kind::Crash:
        // As a killed process: nothing drained, nothing flushed, no "end" line.
        std::fflush(out_);
        std::_Exit(0);
    }
    if (frontend_.hasEnded()) {
        return Outcome::Ended;
    }
    return Outcome::Continue;
}

// Used by the quit command, in contrast to crash, which leaves without ending the front end.
void ScriptRunner::finish() {
    frontend_.end();
}
