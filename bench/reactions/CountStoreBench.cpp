// Durable vote rate of the count store without HTTP: 64 callers voting at once into
// grouped commits, against the same store committing every vote on its own.
#include "services/reactions/CountStore.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using reactions::CountStore;

// The static initialiser runs once, so every call, including the cleanup in main, gets the one
// folder that mkdtemp made for this process.
std::string benchDir() {
    static std::string dir = [] {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "reactions-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return dir;
}

std::unique_ptr<CountStore> openStore(const std::string& name, std::size_t maxBatch) {
    std::string dir = benchDir();
    auto opened = CountStore::open({dir + "/" + name + ".sqlite3", maxBatch, 64});
    return std::move(std::get<std::unique_ptr<CountStore>>(opened));
}

std::unique_ptr<CountStore> grouped;
std::unique_ptr<CountStore> perVote;
// Each caller takes its own start (1, 7920, 15839, ...), so the threads don't all vote in the same
// sequence.
std::atomic<unsigned> seed = 1;

void vote(benchmark::State& state, CountStore& store) {
    unsigned x = seed.fetch_add(7919);
    for (auto _ : state) {
        // 20 stories of 1,000 lines, as the wrk mix uses.
        x = x * 1664525u + 1013904223u;
        // Story, line and the last field come from different bits of x. A caller starting at 1
        // first gets x = 1015568748, which gives story8, 65 and 3.
        reactions::Vote v{"story" + std::to_string(x % 20), static_cast<int>((x >> 8) % 1000),
                          static_cast<int>((x >> 20) % 5)};
        if (!store.apply(reactions::VoteKind::Increment, v)) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GroupedCommits(benchmark::State& state) {
    vote(state, *grouped);
}
void BM_OneCommitPerVote(benchmark::State& state) {
    vote(state, *perVote);
}

// Wall time is used because a caller waiting for its commit burns little CPU time.
BENCHMARK(BM_GroupedCommits)->Threads(64)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OneCommitPerVote)->Threads(64)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    grouped = openStore("grouped", 1024);
    perVote = openStore("per-vote", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both stores are closed before their folder is removed.
    grouped.reset();
    perVote.reset();
    std::error_code ignored;
    std::filesystem::remove_all(benchDir(), ignored);
    return 0;
}
