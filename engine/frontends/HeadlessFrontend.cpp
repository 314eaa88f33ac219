#include "engine/frontends/HeadlessFrontend.h"

#include "engine/platform/Audio.h"
#include "engine/platform/AudioRecordingBackend.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace engine {

HeadlessFrontend::HeadlessFrontend(FrontendConfig config) : Frontend(std::move(config)) {
    Audio::instance().setBackend(std::make_unique<AudioRecordingBackend>());
    MessageBox::instance().setMode(MessageBoxMode::RecordOnly);
    UrlOpener::instance().setMode(UrlOpenerMode::RecordOnly);
}

int HeadlessFrontend::run(Application& app) {
    if (!launch(app)) {
        return 1;
    }
    stepFrames(DEFAULT_RUN_FRAMES);
    end();
    return 0;
}

int HeadlessFrontend::stepFrames(int count) {
    Director& director = Director::instance();
    int stepped = 0;
    while (stepped < count && !hasEnded()) {
        FileWorker::instance().drain();
        // Pictures preloaded on workers are in the cache by the next frame, so
        // a run on the virtual clock does not depend on the workers' speed.
        TextureCache::instance().finishPreloads();
        director.stepFrame(FRAME_SECONDS);
        ++stepped;
        if (director.hasEnded()) {
            end();
        }
    }
    return stepped;
}

bool HeadlessFrontend::settle(double maxSeconds) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(maxSeconds);
    bool idle = false;
    // New work only comes from completions, which run on the main thread, so
    // once both workers are idle nothing more arrives before the frame.
    while (!idle && clock::now() < deadline) {
        FileWorker::instance().drain();
        double left = std::chrono::duration<double>(deadline - clock::now()).count();
        idle = HttpClient::instance().waitUntilIdle(std::max(0.0, left)) &&
               FileWorker::instance().idle();
    }
    stepFrames(1);
    return idle;
}

void HeadlessFrontend::tap(Vec2 design) {
    touchBegan(design);
    touchEnded(design);
}

void HeadlessFrontend::back() {
    key(KeyCode::Back);
}

void HeadlessFrontend::key(KeyCode code) {
    keyPressed(code);
    keyReleased(code);
}

const Image& HeadlessFrontend::drawFrame() {
    Director& director = Director::instance();
    Size frame = director.frameSize();
    renderer_.beginFrame(static_cast<int>(std::lround(frame.width)),
                         static_cast<int>(std::lround(frame.height)), Color4B(0, 0, 0, 255));
    director.drawFrame(renderer_);
    return renderer_.frameBuffer();
}

bool HeadlessFrontend::screenshot(const std::string& path) {
    drawFrame();
    return renderer_.savePng(path);
}

} // namespace engine
