// Reader-side reaction figures: reading one line's counts from a downloaded
// counts file of N lines (what opening the picker costs), refusing a deeply
// nested body, and redrawing the marks of a long chat with a reaction per line.
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/VelGame.h"
#include "src/reader/ChatScene.h"
#include "src/reader/EmojiCounts.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* STORY = "bench_reactions";

// Keys count from 1 and rows from 0: two lines give
// {"json":{"1":[0,12,0,3,1000],"2":[1,12,0,3,1001]}}.
std::string countsDocument(int lines) {
    std::ostringstream out;
    out << R"({"json":{)";
    for (int i = 0; i < lines; ++i) {
        out << (i ? "," : "") << '"' << i + 1 << R"(":[)" << i << ",12,0,3," << 1000 + i << "]";
    }
    out << "}}";
    return out.str();
}

void BM_CountsForOneLine(benchmark::State& state) {
    int lines = static_cast<int>(state.range(0));
    std::string text = countsDocument(lines);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EmojiCounts::forLine(text, lines / 2));
    }
    // The rate is taken over the whole document for each lookup, though only one line's counts are
    // asked for.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The brackets balance, 524,288 each way, so the body is well-formed JSON and its depth is the
// only thing to refuse.
void BM_CountsRefuseDeepNesting(benchmark::State& state) {
    // The depth guard answers before the parser could recurse.
    std::string text = std::string(512 * 1024, '[') + std::string(512 * 1024, ']');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EmojiCounts::forLine(text, 1));
    }
}

// A chat of `lines` bubbles, all revealed, each with a stored reaction.
struct ReactionStage {
    // Declared ahead of dir, which is initialised from it. Members are destroyed after the
    // destructor's body, so the folder outlasts the drain there.
    ScratchFolder scratch{"velmora-reactions-client-bench"};
    std::filesystem::path dir = scratch.path();
    // Not owned: it points into the running scene and is valid only until the director drops that
    // scene.
    ChatScene* chat = nullptr;

    explicit ReactionStage(int lines) {
        // The singletons outlive a stage, so they are reset first. The director reference below is
        // taken only after its reset.
        engine::Director::reset();
        VelGame::destroyInstance();
        engine::Settings::instance().reset();
        engine::Director& director = engine::Director::instance();
        director.setDesignResolution({800, 1280});
        auto& files = engine::FileSystem::instance();
        files.setSearchPaths({dir.string() + "/", std::string(VELMORA_CONTENT_DIR) + "/"});
        files.setResolutionFolders({"w800"});
        files.setWritablePath((dir / "data").string());

        std::ostringstream story;
        story << "[";
        engine::Value::Dictionary reactions;
        for (int i = 0; i < lines; ++i) {
            story << (i ? "," : "") << R"({"type":"text","id":)" << (i % 2 ? 1 : 2)
                  << R"(,"name":"N","message":"message )" << i << R"(","lineValue":")" << i + 1
                  << R"("})";
            // The key repeats the message's lineValue behind "line": message 0 has lineValue "1"
            // and is stored under "line1". Reactions cycle through 0 to 4.
            reactions.append("line" + std::to_string(i + 1), engine::Value(i % 5));
        }
        story << "]";
        std::filesystem::create_directories(dir / "stories" / STORY);
        std::ofstream(dir / "stories" / STORY / "story.json") << story.str();
        std::filesystem::create_directories(dir / "data" / "save");
        engine::Value::Dictionary record;
        record.append("json", engine::Value("story.json"));
        // The index counts from zero, so 100 lines are saved as 99, the last message.
        record.append("index", engine::Value(lines - 1));
        std::string save = (dir / "data" / "save").string() + "/" + STORY;
        // The save is an array holding a single record, while the reactions file beside it is a
        // bare dictionary.
        engine::writePropertyListFile(save + ".plist",
                                      engine::Value(engine::Value::Array{engine::Value(record)}));
        engine::writePropertyListFile(save + "_emojis.plist", engine::Value(reactions));

        // No service answers on this port; the opening download fails at once.
        engine::Settings::instance().setString("reactionServiceUrl", "http://127.0.0.1:1");
        engine::Settings::instance().setBool("play-tut-shown", true);
        VelGame::getInstance()->init(0, 4, 1.0f, false);
        auto scene = ChatScene::createScene(STORY);
        // The order matters: one frame starts the scene, the drain waits for the file work, and a
        // second frame lets the scene act on the results.
        director.runWithScene(scene);
        director.stepFrame(1.0 / 60);
        engine::FileWorker::instance().drain();
        director.stepFrame(1.0 / 60);
        chat = dynamic_cast<ChatScene*>(scene->children().front().get());
    }
    // Queued file work is finished before the director and its scene go, so no job is left running
    // against a stage that is gone.
    ~ReactionStage() {
        engine::FileWorker::instance().drain();
        engine::Director::reset();
    }
};

void BM_ShowEmojiLikes(benchmark::State& state) {
    ReactionStage stage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        stage.chat->showEmojiLikes();
    }
    state.counters["marks"] = static_cast<double>(stage.chat->inspect().emojiMarks.size());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_CountsForOneLine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountsRefuseDeepNesting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowEmojiLikes)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
