// Whole-app memory of a long chat: the velmora binary, headless at 1080 × 1920,
// reopens a story of 5,010 messages (made of "lantern_path"'s own) once with a
// save of 5,000 revealed and once with no save, waits a second (inline emoji
// arrive after half of one) and quits. The figure is each process's peak
// resident set as the kernel counts it (wait4's ru_maxrss), so it holds
// everything: heap, textures, glyph caches, libraries, the parsed story.
// VELMORA_BENCH_APP names another velmora binary to measure (an older build):
//   taskset -c 12 build/bench/app_memory
//   VELMORA_BENCH_APP=../base/build/app/velmora taskset -c 12 build/bench/app_memory
#include "bench/LongChatStory.h"
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* STORY = LONG_CHAT_STORY;
constexpr int REVEALED = 5000;
constexpr int STORY_MESSAGES = REVEALED + 10;

void writeStory(const fs::path& content) {
    engine::FileSystem::instance().setSearchPaths({std::string(VELMORA_CONTENT_DIR) + "/"});
    writeLongChatStory(content, STORY_MESSAGES, false);
}

// Read to message `revealed` (none: no save at all), as the reader records it.
void writeSave(const fs::path& data, int revealed) {
    fs::remove_all(data);
    writeLongChatSave(data, revealed);
}

struct Run {
    long peakKiB = -1;
    double seconds = 0;
};

// Runs velmora with `args` (output to /dev/null) and returns its peak resident
// set in KiB, or -1 when it could not start or failed.
Run runApp(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    auto begin = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            run.peakKiB = usage.ru_maxrss;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Each iteration runs both, the restore of 5,000 first; the time is that run's.
void BM_AppPeakMemory5000RevealedVsNone(benchmark::State& state) {
    ScratchFolder scratch("velmora-app-memory");
    const fs::path& dir = scratch.path();
    writeStory(dir / "content");
    std::ofstream(dir / "script") << "set bool play-tut-shown true\nwait 1\nquit\n";
    const char* other = std::getenv("VELMORA_BENCH_APP");
    std::string binary = other && *other ? other : VELMORA_BINARY;
    auto launch = [&] {
        return runApp({binary, "--headless", "--frame", "1080x1920", "--content",
                       (dir / "content").string(), "--content", VELMORA_CONTENT_DIR, "--data",
                       (dir / "data").string(), "--script", (dir / "script").string(), "--story",
                       STORY});
    };
    Run many, none;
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
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
