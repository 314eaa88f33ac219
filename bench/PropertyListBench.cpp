// Property-list and settings figures: a typical save file, the hostile inputs
// that must be refused within a second, and a settings flush to disk.
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// Times the property-list parser and writer on documents built in memory, and the settings store
// on a real file. Each benchmark prepares its input before the timed loop, so the figures cover
// only the parse, write or flush calls and the little the loop does around them. The save-file
// cases share one generated reading path, an array of small records.
Value readingPath(int records) {
    Value path;
    for (int i = 0; i < records; ++i) {
        Value record;
        record.dictionary().set("json", Value("branch_" + std::to_string(i) + ".json"));
        record.dictionary().set("index", Value(i * 3));
        path.array().push_back(std::move(record));
    }
    return path;
}

void parseSaveFile(benchmark::State& state) {
    std::string xml = writePropertyList(readingPath(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsePropertyList(xml));
    }
    // Total bytes over all iterations, which lets the library report throughput, so that 1 and 50
    // records can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(parseSaveFile)->Arg(1)->Arg(50);

void writeSaveFile(benchmark::State& state) {
    Value path = readingPath(50);
    for (auto _ : state) {
        benchmark::DoNotOptimize(writePropertyList(path));
    }
}
BENCHMARK(writeSaveFile);

void refuseDeepNesting(benchmark::State& state) {
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) {
        xml += "<array>";
    }
    // Closing every array keeps the tags balanced, so a refusal cannot come from a missing end
    // tag.
    for (int i = 0; i < 100000; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsePropertyList(xml));
    }
}
BENCHMARK(refuseDeepNesting)->Unit(benchmark::kMillisecond);

// The largest document still accepted: a dictionary of distinct keys up to the
// size limit, which must stay linear.
void parseLargestDictionary(benchmark::State& state) {
    std::string xml = "<plist><dict>";
    // The 64 bytes leave room for the last entry and the closing tags: with a seven-digit i an
    // entry takes 26 bytes and the tags 15, 41 in all.
    for (int i = 0; xml.size() < PROPERTY_LIST_MAX_BYTES - 64; ++i) {
        xml += "<key>k" + std::to_string(i) + "</key><true/>";
    }
    xml += "</dict></plist>";
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsePropertyList(xml));
    }
}
BENCHMARK(parseLargestDictionary)->Unit(benchmark::kMillisecond);

void refuse100Megabytes(benchmark::State& state) {
    // 100 << 20 is 104,857,600 characters in a single string element.
    std::string xml = "<plist><string>" + std::string(100 << 20, 'x') + "</string></plist>";
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsePropertyList(xml));
    }
}
BENCHMARK(refuse100Megabytes);

// Includes both fsyncs, so the figure is mostly the disk's.
void flushSettings(benchmark::State& state) {
    ScratchFolder scratch("velmora-plist-bench");
    std::string dir = scratch.path().string();
    Settings& settings = Settings::instance();
    settings.load(dir + "/settings.plist");
    for (int i = 0; i < state.range(0); ++i) {
        // Keys are distinct, so the argument sets how many entries are flushed; only the values
        // repeat, from 0 to 99.
        settings.setInt("story" + std::to_string(i) + "_progress", i % 100);
    }
    for (auto _ : state) {
        settings.setBool("sound", true);
        benchmark::DoNotOptimize(settings.flush());
    }
    // The settings are one shared instance, so they are reset before the next argument's run and
    // before the scratch folder goes.
    settings.reset();
}
BENCHMARK(flushSettings)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
