// Test-only native entry for the JVM test: starts the core headless on the
// calling Java thread (settings, content, a writable folder, the splash screen)
// and lets the Java side step frames, call the host wrappers and read back what
// the core holds. Linked into libvelmora_test.so only, never into libvelmora.so.
#include "engine/actions/MotionPreference.h"
#include "engine/frontends/HeadlessFrontend.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/Application.h"
#include "src/core/PlatformBridge.h"
#include "src/core/VelGame.h"
#include "src/host/jni/JavaStrings.h"
#include "src/navigation/AppNavigator.h"
#include "src/reader/ChatScene.h"
#include "src/screens/SplashScene.h"
#include "tests/jni/LocalRefCounter.h"

#include <jni.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Core {
    std::unique_ptr<engine::HeadlessFrontend> frontend;
    std::unique_ptr<Application> app;
    int flushes = 0;
};
std::unique_ptr<Core> core;

void stopCore() {
    if (!core) {
        return;
    }
    core->frontend->end();
    core.reset();
    VelGame::destroyInstance();
    engine::Director::reset();
    engine::Settings::instance().reset();
    engine::FileSystem::instance().reset();
    engine::EffectsLog::instance().reset();
    engine::MessageBox::instance().clear();
}

using Text = const std::string&;
using HostCall = std::function<std::string(Text, Text, int)>;

// A wrapper without a result, answering "".
HostCall answersNothing(std::function<void(Text, Text, int)> call) {
    return [call](Text a, Text b, int n) {
        call(a, b, n);
        return std::string();
    };
}

// Every wrapper by its host method's name; the two questions answer as text.
const std::map<std::string, HostCall>& hostCalls() {
    static const std::map<std::string, HostCall> calls = {
        {"getPlatform", [](Text, Text, int) { return std::to_string(PCGetPlatform()); }},
        {"getCountryCode", [](Text, Text, int) { return PCGetCountryCode(); }},
        {"trackEventDDNA", answersNothing([](Text a, Text b, int) { PCTrackEventDDNA(a, b); })},
        {"trackEvent", answersNothing([](Text a, Text b, int) { PCTrackEvent(a, b); })},
        {"engagementWithDecisionPoint",
         answersNothing([](Text a, Text b, int) { PCEngagementWithDecisionPoint(a, b); })},
        {"kochavaEvent", answersNothing([](Text a, Text, int) { PCKochavaEvent(a); })},
        {"rateApp", answersNothing([](Text, Text, int) { PCRateApp(); })},
        {"moreApps", answersNothing([](Text, Text, int) { PCMoreApps(); })},
        {"inviteFriends", answersNothing([](Text, Text, int) { PCInviteFriends(); })},
        {"share", answersNothing([](Text a, Text, int) { PCShare(a); })},
        {"shareEmail", answersNothing([](Text, Text, int) { PCShareEmail(); })},
        {"shareSMS", answersNothing([](Text, Text, int) { PCShareSMS(); })},
        {"shareFacebook", answersNothing([](Text, Text, int) { PCShareFacebook(); })},
        {"sendFeedback", answersNothing([](Text, Text, int) { PCSendFeedback(); })},
        {"notifyConsent", answersNothing([](Text, Text, int n) { PCNotifyConsent(n); })},
        {"requestUserData", answersNothing([](Text, Text, int) { PCRequestData(); })},
    };
    return calls;
}

std::string callHost(const std::string& method, const std::string& a, const std::string& b, int n) {
    auto found = hostCalls().find(method);
    return found == hostCalls().end() ? "no such wrapper" : found->second(a, b, n);
}

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_quillborn_velmora_CoreHarness_start(JNIEnv* env, jclass,
                                                                        jstring content,
                                                                        jstring data) {
    stopCore();
    core = std::make_unique<Core>();
    engine::FileSystem& files = engine::FileSystem::instance();
    files.setSearchPaths({toUtf8(env, content)});
    files.setWritablePath(toUtf8(env, data));
    files.createDirectory(files.writablePath() + "save");
    engine::EffectsLog::instance().captureForTesting(true);
    engine::Settings& settings = engine::Settings::instance();
    settings.setFlushObserver([] { ++core->flushes; });
    settings.load(files.writablePath() + "settings.plist");

    core->frontend = std::make_unique<engine::HeadlessFrontend>();
    core->app = std::make_unique<Application>();
    Navigator::install(std::make_unique<AppNavigator>());
    core->app->firstSceneFactory = [] { return SplashScene::createScene(); };
    return core->frontend->launch(*core->app) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_CoreHarness_stop(JNIEnv*, jclass) {
    stopCore();
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_CoreHarness_tap(JNIEnv*, jclass, jfloat x,
                                                                  jfloat y) {
    if (core) {
        core->frontend->tap({x, y});
        core->frontend->stepFrames(1);
    }
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_CoreHarness_stepFrames(JNIEnv*, jclass,
                                                                         jint count) {
    if (core) {
        core->frontend->stepFrames(count);
    }
}

// "ChatScene:<story id>" for the reader, else the class of the main layer.
JNIEXPORT jstring JNICALL Java_com_quillborn_velmora_CoreHarness_runningScene(JNIEnv* env, jclass) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    std::string name;
    if (scene && !scene->children().empty()) {
        engine::Node* layer = scene->children().front().get();
        name = layer->className();
        if (auto* chat = dynamic_cast<ChatScene*>(layer)) {
            name += ":" + chat->getStoryId();
        }
    }
    return newJavaString(env, name);
}

// The stored value as JSON ("true", "30", "\"LIST\""), null when absent.
JNIEXPORT jstring JNICALL Java_com_quillborn_velmora_CoreHarness_setting(JNIEnv* env, jclass,
                                                                         jstring key) {
    std::string name = toUtf8(env, key);
    for (const auto& [stored, value] : engine::Settings::instance().entries()) {
        if (stored == name) {
            return newJavaString(env, value.toJson());
        }
    }
    return nullptr;
}

JNIEXPORT jint JNICALL Java_com_quillborn_velmora_CoreHarness_flushCount(JNIEnv*, jclass) {
    return core ? core->flushes : 0;
}

// "os", "consentPromptPending" or "startupComplete" of the core singleton, or
// "reducedMotion" of the engine.
JNIEXPORT jint JNICALL Java_com_quillborn_velmora_CoreHarness_coreValue(JNIEnv* env, jclass,
                                                                        jstring name) {
    std::string which = toUtf8(env, name);
    VelGame* game = VelGame::getInstance();
    if (which == "os") {
        return game->getOS();
    }
    if (which == "consentPromptPending") {
        return game->consentPromptPending;
    }
    if (which == "startupComplete") {
        return game->startupComplete;
    }
    if (which == "reducedMotion") {
        return engine::reducedMotion() ? 1 : 0;
    }
    return -1;
}

// Every message box shown so far as "title|message", one a line.
JNIEXPORT jstring JNICALL Java_com_quillborn_velmora_CoreHarness_messageBoxes(JNIEnv* env, jclass) {
    std::string lines;
    for (const auto& box : engine::MessageBox::instance().shown()) {
        lines += box.title + "|" + box.message + "\n";
    }
    return newJavaString(env, lines);
}

JNIEXPORT jstring JNICALL Java_com_quillborn_velmora_CoreHarness_callHost(JNIEnv* env, jclass,
                                                                          jstring method, jstring a,
                                                                          jstring b, jint n) {
    return newJavaString(env, callHost(toUtf8(env, method), toUtf8(env, a), toUtf8(env, b), n));
}

// The same call from a thread the VM has never seen, which the bridge attaches.
JNIEXPORT jstring JNICALL Java_com_quillborn_velmora_CoreHarness_callHostOnNewThread(
    JNIEnv* env, jclass, jstring method, jstring a, jstring b, jint n) {
    std::string name = toUtf8(env, method);
    std::string first = toUtf8(env, a);
    std::string second = toUtf8(env, b);
    std::string result;
    std::thread worker([&] { result = callHost(name, first, second, n); });
    worker.join();
    return newJavaString(env, result);
}

// `rounds` times every wrapper that makes or receives a string, inside this one
// native frame, where unreleased local references would pile up. Answers the
// references the calls left behind, -1 when they cannot be counted.
JNIEXPORT jlong JNICALL Java_com_quillborn_velmora_CoreHarness_callHostRepeatedly(JNIEnv* env,
                                                                                  jclass,
                                                                                  jint rounds) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    LocalRefCounter counter(vm);
    for (int i = 0; i < rounds; ++i) {
        PCTrackEventDDNA("storyStarted", R"({"storyName":"lantern_path"})");
        PCEngagementWithDecisionPoint("Lobby", "");
        PCShare("Read this");
        PCGetCountryCode();
        PCGetPlatform();
    }
    return counter.installed() ? counter.live() : -1;
}

} // extern "C"
