// The splash screen's figures: its preloading step for the packaged stories and
// for a list of 200, and start-up to the splash's first drawn frame (launch and
// draw in process, plus the process's own start). Start-up on one core, the
// preloading (which decodes on worker threads) on five:
// taskset -c 0-4 build/bench/splash_bench --benchmark_filter=Preload
#include "bench/ChildProcess.h"
#include "bench/ScratchFolder.h"
#include "engine/base/MainQueue.h"
#include "engine/frontends/HeadlessFrontend.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "src/core/Application.h"
#include "src/core/VelGame.h"
#include "src/screens/SplashScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A content folder of `count` stories, each with its own cover and icon files
// (copies of a packaged story's), in front of the packaged content.
void writeManyStories(const fs::path& dir, int count) {
    fs::path packaged = fs::path(VELMORA_CONTENT_DIR) / "stories" / "lantern_path";
    std::ofstream list(dir / "list.json.tmp");
    list << "[";
    for (int i = 0; i < count; ++i) {
        std::string id = "story_" + std::to_string(i);
        fs::create_directories(dir / "stories" / id);
        fs::copy_file(packaged / "grid.png", dir / "stories" / id / "grid.png");
        fs::copy_file(packaged / "icon.png", dir / "stories" / id / "icon.png");
        list << (i ? "," : "") << "{\"namespace\":\"" << id << "\",\"title\":\"Story " << i
             << "\",\"author\":\"A\",\"tags\":[\"Tag" << i % 12 << "\",\"Drama\"]}";
    }
    list << "]";
    list.close();
    fs::rename(dir / "list.json.tmp", dir / "stories" / "list.json");
}

void stage(const std::vector<std::string>& searchPaths) {
    engine::Director::reset();
    VelGame::destroyInstance();
    engine::FileSystem::instance().setSearchPaths(searchPaths);
    engine::FileSystem::instance().setResolutionFolders({"w800"});
    engine::Director::instance().setDesignResolution({800, 1422});
    VelGame::getInstance()->init(0, 4, 1.0f, false);
}

// Everything the step loads is dropped before each run, so every run decodes it
// all. A run lasts until every picture is in the cache and the sheets are
// registered; "mainMs" is the preload call alone, the main thread's share (the
// decoding runs on the picture decoder's workers: give the run several cores).
void preloadingStep(benchmark::State& state, const std::vector<std::string>& searchPaths) {
    stage(searchPaths);
    auto splash = engine::makeRef<SplashScene>();
    splash->init();
    double mainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::TextureCache::instance().removeAll();
        engine::SpriteFrameCache::instance().removeAll();
        VelGame* game = VelGame::getInstance();
        game->tagNames.clear();
        game->tagColors.clear();
        state.ResumeTiming();
        auto begin = std::chrono::steady_clock::now();
        splash->preload();
        mainSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        engine::TextureCache::instance().finishPreloads();
    }
    state.counters["textures"] = static_cast<double>(engine::TextureCache::instance().size());
    state.counters["mainMs"] = 1000 * mainSeconds / static_cast<double>(state.iterations());
    state.counters["workers"] = engine::PictureDecoder::instance().workerCount();
}

// The main thread's own time, which a busy machine's preemptions do not inflate.
double mainThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The same step as the app runs it: the preload call, then the arrivals taken
// on the main thread as the workers post them (the director drains the main
// queue at the start of each frame; here it is drained as soon as something is
// posted). Main-thread times are its CPU time: "preloadMs" the preload call,
// "longestDrainMs" the longest drain (the last arrival registers the sheets),
// both the longest over the iterations; "mainMs" all of it, per iteration.
void preloadingOnMainQueue(benchmark::State& state, const std::vector<std::string>& searchPaths) {
    stage(searchPaths);
    auto splash = engine::makeRef<SplashScene>();
    splash->init();
    engine::TextureCache& textures = engine::TextureCache::instance();
    engine::MainQueue& queue = engine::MainQueue::instance();
    double mainSeconds = 0;
    double longestPreload = 0;
    double longestDrain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        textures.removeAll();
        engine::SpriteFrameCache::instance().removeAll();
        queue.clear();
        VelGame* game = VelGame::getInstance();
        game->tagNames.clear();
        game->tagColors.clear();
        state.ResumeTiming();
        double begin = mainThreadSeconds();
        splash->preload();
        double step = mainThreadSeconds() - begin;
        mainSeconds += step;
        longestPreload = std::max(longestPreload, step);
        while (textures.preloadsInFlight() > 0) {
            queue.waitForWork(1.0);
            begin = mainThreadSeconds();
            queue.drain();
            step = mainThreadSeconds() - begin;
            mainSeconds += step;
            longestDrain = std::max(longestDrain, step);
        }
    }
    state.counters["textures"] = static_cast<double>(textures.size());
    state.counters["mainMs"] = 1000 * mainSeconds / static_cast<double>(state.iterations());
    state.counters["preloadMs"] = 1000 * longestPreload;
    state.counters["longestDrainMs"] = 1000 * longestDrain;
    state.counters["workers"] = engine::PictureDecoder::instance().workerCount();
}

void BM_SplashPreloadPackaged(benchmark::State& state) {
    preloadingStep(state, {std::string(VELMORA_CONTENT_DIR) + "/"});
}
BENCHMARK(BM_SplashPreloadPackaged)->Unit(benchmark::kMillisecond);

void BM_SplashPreload200Stories(benchmark::State& state) {
    ScratchFolder content("velmora-splash-bench-content");
    writeManyStories(content.path(), 200);
    preloadingStep(state, {content.path().string() + "/", std::string(VELMORA_CONTENT_DIR) + "/"});
}
BENCHMARK(BM_SplashPreload200Stories)->Unit(benchmark::kMillisecond);

void BM_SplashPreload200StoriesOnMainQueue(benchmark::State& state) {
    ScratchFolder content("velmora-splash-bench-content");
    writeManyStories(content.path(), 200);
    preloadingOnMainQueue(state,
                          {content.path().string() + "/", std::string(VELMORA_CONTENT_DIR) + "/"});
}
BENCHMARK(BM_SplashPreload200StoriesOnMainQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

// From a cold director and caches to the splash's first frame drawn into the
// frame buffer, in process: launch (view, screen class, VelGame, the splash
// with its sheet), one frame, one draw.
void BM_LaunchToFirstSplashFrame(benchmark::State& state) {
    engine::FileSystem::instance().setSearchPaths({std::string(VELMORA_CONTENT_DIR) + "/"});
    ScratchFolder data("velmora-splash-bench-launch");
    engine::FileSystem::instance().setWritablePath(data.path().string());
    for (auto _ : state) {
        state.PauseTiming();
        engine::Director::reset();
        VelGame::destroyInstance();
        engine::TextureCache::instance().removeAll();
        engine::SpriteFrameCache::instance().removeAll();
        state.ResumeTiming();
        engine::HeadlessFrontend frontend;
        Application app;
        app.firstSceneFactory = [] { return SplashScene::createScene(); };
        if (!frontend.launch(app)) {
            state.SkipWithError("launch failed");
            break;
        }
        frontend.stepFrames(1);
        benchmark::DoNotOptimize(frontend.drawFrame().pixels().data());
        state.PauseTiming();
        frontend.end();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstSplashFrame)->Unit(benchmark::kMillisecond);

// Runs `args` (standard output and error to /dev/null) once per iteration and
// times each from spawn to exit.
void timeProcess(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        ChildRun run = runChild(args);
        if (!run.started) {
            state.SkipWithError("cannot start velmora");
            break;
        }
        state.SetIterationTime(run.seconds);
    }
}

// The floor of any start: exec, dynamic loading and the options, then exit.
void BM_VersionProcess(benchmark::State& state) {
    timeProcess(state, {VELMORA_BINARY, "--version"});
}
BENCHMARK(BM_VersionProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// The process's own share: exec, dynamic loading, options, the launch with the
// splash, and "crash" ending at once. Added to the draw of the figure above it
// gives process start to the first drawn frame. (A screenshot would add the
// PNG encoding of the frame, which is no part of drawing it.)
void BM_ProcessStartAndLaunch(benchmark::State& state) {
    ScratchFolder scratch("velmora-splash-bench-process");
    const fs::path& dir = scratch.path();
    std::ofstream(dir / "script") << "crash\n";
    timeProcess(state, {VELMORA_BINARY, "--headless", "--content", VELMORA_CONTENT_DIR, "--data",
                        (dir / "data").string(), "--script", (dir / "script").string()});
}
BENCHMARK(BM_ProcessStartAndLaunch)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
