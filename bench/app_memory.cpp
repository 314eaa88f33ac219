// Whole-app memory of a long chat: the velmora binary, headless at 1080 × 1920,
// reopens a story of 5,010 messages (made of "lantern_path"'s own) once with a
// save of 5,000 revealed and once with no save, waits a second (inline emoji
// arrive after half of one) and quits; once for the repeated story and once for
// the realistic one of RealisticChatStory.h. The figure is each process's peak
// resident set as the kernel counts it (wait4's ru_maxrss), so it holds
// everything: heap, textures, glyph caches, libraries, the parsed story.
// VELMORA_BENCH_APP names another velmora binary to measure (an older build):
//   taskset -c 12 build/bench/app_memory
//   VELMORA_BENCH_APP=../base/build/app/velmora taskset -c 12 build/bench/app_memory
#include "bench/ChildProcess.h"
#include "bench/LongChatStory.h"
#include "bench/RealisticChatStory.h"
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* STORY = LONG_CHAT_STORY;
constexpr int REVEALED = 5000;
constexpr int STORY_MESSAGES = REVEALED + 10;

void writeStory(const fs::path& content, bool realistic) {
    engine::FileSystem::instance().setSearchPaths({std::string(VELMORA_CONTENT_DIR) + "/"});
    if (realistic) {
        writeRealisticChatStory(content, STORY_MESSAGES);
    } else {
        writeLongChatStory(content, STORY_MESSAGES, false);
    }
}

// Read to message `revealed` (none: no save at all), as the reader records it.
void writeSave(const fs::path& data, int revealed) {
    fs::remove_all(data);
    writeLongChatSave(data, revealed);
}

// Runs velmora with `args`; its peak resident set counts only when it ran to a
// normal end.
ChildRun runApp(std::vector<std::string> args) {
    ChildRun run = runChild(std::move(args));
    if (!run.succeeded) {
        run.peakKiB = -1;
    }
    return run;
}

// Each iteration runs both, the restore of 5,000 first; the time is that run's.
void BM_AppPeakMemory5000RevealedVsNone(benchmark::State& state) {
    ScratchFolder scratch("velmora-app-memory");
    const fs::path& dir = scratch.path();
    writeStory(dir / "content", state.range(0) != 0);
    std::ofstream(dir / "script") << "set bool play-tut-shown true\nwait 1\nquit\n";
    const char* other = std::getenv("VELMORA_BENCH_APP");
    std::string binary = other && *other ? other : VELMORA_BINARY;
    auto launch = [&] {
        return runApp({binary, "--headless", "--frame", "1080x1920", "--content",
                       (dir / "content").string(), "--content", VELMORA_CONTENT_DIR, "--data",
                       (dir / "data").string(), "--script", (dir / "script").string(), "--story",
                       STORY});
    };
    ChildRun many, none;
    for (auto _ : state) {
        writeSave(dir / "data", REVEALED);
        many = launch();
        writeSave(dir / "data", 0);
        none = launch();
        if (many.peakKiB < 0 || none.peakKiB < 0) {
            state.SkipWithError("velmora failed");
            break;
        }
        state.SetIterationTime(many.seconds);
    }
    state.counters["peak_KiB_5000"] = static_cast<double>(many.peakKiB);
    state.counters["peak_KiB_none"] = static_cast<double>(none.peakKiB);
    state.counters["extra_MiB"] = static_cast<double>(many.peakKiB - none.peakKiB) / 1024.0;
}
BENCHMARK(BM_AppPeakMemory5000RevealedVsNone)
    ->ArgName("realistic")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
