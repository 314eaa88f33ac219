// Whole-app reopening of a long chat, in process: the velmora app launched as
// `velmora --headless --frame 1080x1920 --story ...` launches it (command-line
// environment, VelmoraApplication, the headless front end), then the story is
// opened by its deep link and run for 0.2 s of frames, in which the save is
// checked, the chat rebuilt and shown (0.15 s after the restore), and the frame
// is drawn. The story has 5,010 messages made of "lantern_path"'s own; the
// first argument is how many of them the save has revealed (0: no save), the
// second whether each message's text is made distinct (its number in front),
// so that no layout is shared between two messages, with the text caches
// emptied before each reopen. The figure is the time with 5,000 revealed minus
// the time with none, same text kind. A third kind is the realistic story of
// RealisticChatStory.h (distinct sentences, emoji marks, pictures,
// announcements), with the text caches emptied likewise.
#include "app/AppEnvironment.h"
#include "app/HostCallbacks.h"
#include "app/VelmoraApplication.h"
#include "bench/LongChatStory.h"
#include "bench/RealisticChatStory.h"
#include "bench/ScratchFolder.h"
#include "engine/frontends/HeadlessFrontend.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextLayoutCache.h"
#include "src/core/VelGame.h"
#include "src/reader/ChatScene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* STORY = LONG_CHAT_STORY;
constexpr int STORY_MESSAGES = 5010;
// The save check, the rebuild, and the 0.15 s before the chat is shown.
constexpr int FRAMES = 12;

// 0: lantern_path's texts repeated; 1: the same made distinct; 2: realistic.
void writeStory(const fs::path& content, int texts) {
    engine::FileSystem::instance().setSearchPaths({std::string(VELMORA_CONTENT_DIR) + "/"});
    if (texts == 2) {
        writeRealisticChatStory(content, STORY_MESSAGES);
    } else {
        writeLongChatStory(content, STORY_MESSAGES, texts == 1);
    }
}

ChatScene* runningChat() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->children().empty()) {
        return nullptr;
    }
    return dynamic_cast<ChatScene*>(scene->children().front().get());
}

void BM_AppReopenStory(benchmark::State& state) {
    const int revealed = static_cast<int>(state.range(0));
    const int texts = static_cast<int>(state.range(1));
    const bool distinct = texts != 0;
    ScratchFolder scratch("velmora-app-restore");
    const fs::path dir = scratch.path();
    writeStory(dir / "content", texts);
    writeLongChatSave(dir / "data", revealed);

    engine::Director::reset();
    VelGame::destroyInstance();
    engine::Settings::instance().reset();
    Options options;
    options.headless = true;
    options.frameSize = {1080, 1920};
    options.contentDirs = {(dir / "content").string(), VELMORA_CONTENT_DIR};
    options.dataDir = (dir / "data").string();
    if (std::optional<std::string> problem = prepareEnvironment(options)) {
        state.SkipWithError(problem->c_str());
        return;
    }
    engine::Settings::instance().setBool("play-tut-shown", true);
    engine::FrontendConfig config;
    config.frameSize = options.frameSize;
    engine::HeadlessFrontend frontend(config);
    VelmoraApplication app("");
    if (!frontend.launch(app)) {
        state.SkipWithError("launch failed");
        return;
    }
    frontend.stepFrames(1);
    const std::string link = std::string("vl://story/") + STORY;
    std::size_t shown = 0;
    for (auto _ : state) {
        HostCallbacks::deepLink(link);
        frontend.stepFrames(FRAMES);
        benchmark::DoNotOptimize(frontend.drawFrame().pixels().data());
        state.PauseTiming();
        ChatScene* chat = runningChat();
        shown = chat ? chat->getChatWidgets().size() : 0;
        // Torn down by the director itself, so that a profile of the front end's
        // frames (callgrind --toggle-collect) holds the timed part alone.
        engine::Director::instance().replaceScene(engine::Scene::create());
        engine::FileWorker::instance().drain();
        engine::Director::instance().stepFrame(engine::HeadlessFrontend::FRAME_SECONDS);
        if (distinct) {
            // Nothing shaped or measured for an earlier reopen serves this one.
            engine::FontCache::instance().clearShapes();
            engine::TextLayoutCache::instance().clear();
        }
        state.ResumeTiming();
    }
    if (shown != static_cast<std::size_t>(revealed)) {
        state.SkipWithError("the chat did not show the revealed messages");
    }
    state.counters["messages"] = static_cast<double>(shown);
    frontend.end();
}

} // namespace

BENCHMARK(BM_AppReopenStory)
    ->ArgNames({"revealed", "texts"})
    ->Args({0, 0})
    ->Args({5000, 0})
    ->Args({0, 1})
    ->Args({5000, 1})
    ->Args({0, 2})
    ->Args({5000, 2})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
