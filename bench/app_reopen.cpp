// Whole-app reopening of a long chat, out of process: the velmora binary,
// headless at 1080 × 1920, opens the story with `--story`, runs the script
// "wait 0.5", "settle", "settings", and the time is taken from the spawn to the
// end of that first printed line, once with a save of N revealed and once with
// no save; the figure is the difference, with the peak resident set's.
// Stories: the repeated one of LongChatStory.h and the realistic one of
// RealisticChatStory.h. "cached" runs keep the data folder between launches,
// as a device that has opened the story before does (a warm-up launch first);
// the others start each launch from an empty data folder but for the save.
// VELMORA_BENCH_APP names another velmora binary to measure (an older build);
// run on one core:
//   taskset -c 12 build/bench/app_reopen
//   VELMORA_BENCH_APP=../base/build/app/velmora taskset -c 12 build/bench/app_reopen
#include "bench/ChildProcess.h"
#include "bench/LongChatStory.h"
#include "bench/RealisticChatStory.h"
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_AppReopenOutOfProcess(benchmark::State& state) {
    const bool realistic = state.range(0) != 0;
    const int revealed = static_cast<int>(state.range(1));
    const bool cached = state.range(2) != 0;
    ScratchFolder scratch("velmora-app-reopen");
    const fs::path& dir = scratch.path();
    engine::FileSystem::instance().setSearchPaths({std::string(VELMORA_CONTENT_DIR) + "/"});
    if (realistic) {
        writeRealisticChatStory(dir / "content", revealed + 10);
    } else {
        writeLongChatStory(dir / "content", revealed + 10, false);
    }
    std::ofstream(dir / "script") << "set bool play-tut-shown true\nwait 0.5\nsettle\nsettings\n";
    const char* other = std::getenv("VELMORA_BENCH_APP");
    const std::string binary = other && *other ? other : VELMORA_BINARY;
    auto launch = [&](const fs::path& data, int saved) {
        if (!cached) {
            fs::remove_all(data);
        }
        writeLongChatSave(data, saved);
        return runChild({binary, "--headless", "--frame", "1080x1920", "--content",
                         (dir / "content").string(), "--content", VELMORA_CONTENT_DIR, "--data",
                         data.string(), "--script", (dir / "script").string(), "--story",
                         LONG_CHAT_STORY},
                        true);
    };
    const fs::path manyData = dir / "data-many";
    const fs::path noneData = dir / "data-none";
    if (cached) {
        launch(manyData, revealed);
        launch(noneData, 0);
    }
    std::vector<double> manyMs, noneMs;
    long manyPeak = 0, nonePeak = 0;
    for (auto _ : state) {
        ChildRun many = launch(manyData, revealed);
        ChildRun none = launch(noneData, 0);
        if (!many.succeeded || !none.succeeded || many.firstLineSeconds < 0 ||
            none.firstLineSeconds < 0) {
            state.SkipWithError("velmora failed");
            break;
        }
        manyMs.push_back(many.firstLineSeconds * 1000);
        noneMs.push_back(none.firstLineSeconds * 1000);
        manyPeak = many.peakKiB;
        nonePeak = none.peakKiB;
        state.SetIterationTime(many.firstLineSeconds);
    }
    state.counters["ms_revealed"] = median(manyMs);
    state.counters["ms_none"] = median(noneMs);
    state.counters["over_none_ms"] = median(manyMs) - median(noneMs);
    state.counters["extra_MiB"] = static_cast<double>(manyPeak - nonePeak) / 1024.0;
}

} // namespace

BENCHMARK(BM_AppReopenOutOfProcess)
    ->ArgNames({"realistic", "revealed", "cached"})
    ->Args({0, 5000, 0})
    ->Args({1, 5000, 0})
    ->Args({1, 5000, 1})
    ->Args({1, 50000, 0})
    ->Args({1, 50000, 1})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
