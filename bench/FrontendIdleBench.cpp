// CPU cost of an idle desktop window: the real SDL loop showing a still scene
// for a few seconds, measured as process CPU time over wall time. Needs an X
// server (run it under xvfb-run); the figure to keep under is 1 % of a core.
#include "engine/frontends/SdlFrontend.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

class StillApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director& director = engine::Director::instance();
        director.setDesignResolution({800, 1422});
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({240, 240, 240, 255}));
        director.runWithScene(scene);
        return true;
    }
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_IdleDesktopWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X server: run under xvfb-run");
        return;
    }
    const double idleSeconds = static_cast<double>(state.range(0));
    // The first second (window, renderer, first frame) is start-up, not idling.
    const double settleSeconds = 1;
    double idleCpu = 0;
    double totalCpu = 0;
    double shown = 0;
    for (auto _ : state) {
        engine::Director::reset();
        StillApp app;
        engine::SdlFrontend frontend({"Velmora idle", {720, 1280}, 0.5f});
        double startCpu = cpuSeconds();
        // Samples the process's CPU time while the loop idles, then ends the run
        // from outside, as closing the window would.
        std::thread closer([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
            double before = cpuSeconds();
            std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
            idleCpu = cpuSeconds() - before;
            engine::SdlFrontend::requestQuit();
        });
        int code = frontend.run(app);
        closer.join();
        totalCpu = cpuSeconds() - startCpu;
        shown = frontend.framesShown();
        if (code != 0) {
            state.SkipWithError("the window could not be opened");
            return;
        }
    }
    state.counters["idle_core_percent"] = 100.0 * idleCpu / idleSeconds;
    state.counters["startup_and_idle_cpu_ms"] = 1000.0 * totalCpu;
    state.counters["frames_shown"] = shown;
}
BENCHMARK(BM_IdleDesktopWindow)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
