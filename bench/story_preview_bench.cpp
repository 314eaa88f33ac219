// What a live-preview reload costs before the reader rebuilds its chat: one
// packaged story's .story source converted in process, and the story checked
// with the checker's rules over the packaged content (glass_harbor, the
// longest source).
#include "src/story/StorySource.h"
#include "src/story/WholeFile.h"
#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/ScriptChecker.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const std::filesystem::path CONTENT(VELMORA_CONTENT_DIR);

std::string source() {
    return story::readWholeFile(CONTENT.parent_path() / "tools/assets/stories/glass_harbor.story")
        .value_or("");
}

void BM_ConvertStorySource(benchmark::State& state) {
    const std::string text = source();
    for (auto _ : state) {
        benchmark::DoNotOptimize(story::convertStorySource("glass_harbor", text));
    }
}
BENCHMARK(BM_ConvertStorySource)->Unit(benchmark::kMicrosecond);

void BM_CheckStory(benchmark::State& state) {
    const velmora::storycheck::ContentFolders folders({CONTENT});
    for (auto _ : state) {
        velmora::storycheck::Findings findings;
        benchmark::DoNotOptimize(
            velmora::storycheck::ScriptChecker(folders, "glass_harbor").check(findings));
    }
}
BENCHMARK(BM_CheckStory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
