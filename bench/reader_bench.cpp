// Reader figures at 1080 × 1920 on a long chat made of "lantern_path"'s own
// messages: reopening a story with N revealed messages (and how that scales;
// once more with every message's text made distinct by its number in front
// and the text caches emptied before each reopen, since a chat of repeated
// texts lets labels share their shaping and layouts),
// one tap with 5,000 messages in the chat, drawing during the shift, and the
// heap each revealed message costs (textures and glyph cache aside). The
// realistic story (RealisticChatStory.h: distinct sentences, emoji marks,
// pictures, announcements) is reopened too, and read at 300 revealed: the
// frames of a tap and of a scroll, each timed alone, with their 95th
// percentile.
#include "bench/LongChatStory.h"
#include "bench/PhoneStage.h"
#include "bench/RealisticChatStory.h"
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextLayoutCache.h"
#include "src/core/ScreenClass.h"
#include "src/core/VelGame.h"
#include "src/reader/ChatScene.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

// Live heap bytes, counted by the allocator's own block sizes.
namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> liveBlocks{0}; // each costs the allocator's header too

void* countedAlloc(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) {
        throw std::bad_alloc();
    }
    liveBytes += static_cast<long long>(malloc_usable_size(block));
    ++liveBlocks;
    return block;
}

void countedFree(void* block) {
    if (block) {
        liveBytes -= static_cast<long long>(malloc_usable_size(block));
        --liveBlocks;
        std::free(block);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return countedAlloc(size);
}
void* operator new[](std::size_t size) {
    return countedAlloc(size);
}
void operator delete(void* block) noexcept {
    countedFree(block);
}
void operator delete[](void* block) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    countedFree(block);
}

namespace {

constexpr const char* STORY = LONG_CHAT_STORY;

enum class Texts { Repeated, Distinct, Realistic };

// `revealed` messages saved as read, then `more` still to come.
void writeStory(const std::filesystem::path& dir, int revealed, int more, Texts texts) {
    if (texts == Texts::Realistic) {
        writeRealisticChatStory(dir, revealed + more);
    } else {
        writeLongChatStory(dir, revealed + more, texts == Texts::Distinct);
    }
    writeLongChatSave(dir / "data", revealed);
}

struct ReaderStage {
    ScratchFolder scratch{"velmora-reader-bench"};
    std::filesystem::path dir = scratch.path();
    engine::Renderer renderer;

    explicit ReaderStage(int revealed, int more = 0, Texts texts = Texts::Repeated) {
        ScreenClass screen = setUpPhone(dir, dir / "data");
        writeStory(dir, revealed, more, texts);
        engine::Settings::instance().setBool("play-tut-shown", true);
        initPhoneGame(screen);
        engine::Director& director = engine::Director::instance();
        director.runWithScene(engine::Scene::create());
        director.stepFrame(1.0 / 60);
    }
    ~ReaderStage() {
        engine::FileWorker::instance().drain();
        engine::Director::reset();
    }

    // Opens the story and lets the restore run: the work of reopening it.
    static ChatScene* reopen() {
        engine::Director& director = engine::Director::instance();
        auto scene = ChatScene::createScene(STORY);
        director.replaceScene(scene);
        director.stepFrame(1.0 / 60);
        engine::FileWorker::instance().drain();
        director.stepFrame(1.0 / 60);
        return dynamic_cast<ChatScene*>(scene->children().front().get());
    }
    static void clear() {
        engine::Director::instance().replaceScene(engine::Scene::create());
        engine::Director::instance().stepFrame(1.0 / 60);
    }
};

void reopenStory(benchmark::State& state, Texts texts) {
    int messages = static_cast<int>(state.range(0));
    const bool distinct = texts != Texts::Repeated;
    ReaderStage stage(messages, 0, texts);
    ReaderStage::reopen(); // warms the glyph cache and the sheets
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReaderStage::clear();
        if (distinct) {
            // Nothing shaped or measured for an earlier reopen serves this one.
            engine::FontCache::instance().clearShapes();
            engine::TextLayoutCache::instance().clear();
        }
        state.ResumeTiming();
        shown = ReaderStage::reopen()->getChatWidgets().size();
    }
    state.counters["messages"] = static_cast<double>(shown);
    state.SetComplexityN(messages);
}

void BM_ReopenStory(benchmark::State& state) {
    reopenStory(state, Texts::Repeated);
}

void BM_ReopenStoryDistinctTexts(benchmark::State& state) {
    reopenStory(state, Texts::Distinct);
}

void BM_ReopenRealisticStory(benchmark::State& state) {
    reopenStory(state, Texts::Realistic);
}

void BM_LeaveStoryWith5000Messages(benchmark::State& state) {
    // Replacing the reader: the scene and its 5,000 views are torn down.
    ReaderStage stage(5000);
    for (auto _ : state) {
        state.PauseTiming();
        ReaderStage::reopen();
        state.ResumeTiming();
        ReaderStage::clear();
    }
}

void BM_TapWith5000Messages(benchmark::State& state) {
    ReaderStage stage(5000, 2000);
    ChatScene* chat = ReaderStage::reopen();
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        // Advance, build and shift, then the frames of the slide and the reveal
        // (0.4 s), drawing nothing.
        chat->next();
        for (int frame = 0; frame < 25; ++frame) {
            director.stepFrame(1.0 / 60);
        }
    }
    state.counters["messages"] = static_cast<double>(chat->getChatWidgets().size());
}

void BM_FramesOfOneTapWith5000Messages(benchmark::State& state) {
    // The same, frames only, to show what the 25 idle frames cost alone.
    ReaderStage stage(5000);
    ReaderStage::reopen();
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        for (int frame = 0; frame < 25; ++frame) {
            director.stepFrame(1.0 / 60);
        }
    }
}

void BM_DrawDuringShiftWith5000Messages(benchmark::State& state) {
    ReaderStage stage(5000, 10);
    ChatScene* chat = ReaderStage::reopen();
    engine::Director& director = engine::Director::instance();
    for (int frame = 0; frame < 12; ++frame) {
        director.stepFrame(1.0 / 60); // the chat view is shown 0.15 s after a restore
    }
    chat->next();
    for (int frame = 0; frame < 6; ++frame) {
        director.stepFrame(1.0 / 60); // halfway through the 0.2 s slide
    }
    for (auto _ : state) {
        // The whole frame each time: nothing moves between these draws.
        stage.renderer.invalidate();
        stage.renderer.beginFrame(1080, 1920, engine::Color4B(0, 0, 0, 255));
        director.drawFrame(stage.renderer);
        benchmark::DoNotOptimize(stage.renderer.frameBuffer().pixels().data());
    }
}

// Drawing the frames of the shifts themselves, as the frame loop draws them:
// each step of the slide moves the chat column, and only what it covers is
// redrawn. A new message every 12 frames (the 0.2 s slide).
void BM_ShiftFramesWith5000Messages(benchmark::State& state) {
    ReaderStage stage(5000, 20);
    ChatScene* chat = ReaderStage::reopen();
    engine::Director& director = engine::Director::instance();
    for (int frame = 0; frame < 12; ++frame) {
        director.stepFrame(1.0 / 60);
    }
    auto draw = [&] {
        stage.renderer.beginFrame(1080, 1920, engine::Color4B(0, 0, 0, 255));
        director.drawFrame(stage.renderer);
    };
    draw();
    int frame = 0;
    double redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the tap and the step are measured elsewhere
        if (frame++ % 12 == 0) {
            chat->next();
        }
        director.stepFrame(1.0 / 60);
        state.ResumeTiming();
        draw();
        benchmark::DoNotOptimize(stage.renderer.frameBuffer().pixels().data());
        for (const engine::IntRect& r : stage.renderer.lastDamage()) {
            redrawn += static_cast<double>(r.width) * r.height;
        }
    }
    state.counters["redrawnShare"] =
        redrawn / (1080.0 * 1920.0 * static_cast<double>(state.iterations()));
}

void heapPerRevealedMessage(benchmark::State& state, Texts texts) {
    int messages = static_cast<int>(state.range(0));
    ReaderStage stage(messages, 0, texts);
    ReaderStage::reopen(); // glyphs, sheets and fonts are cached from here on
    ReaderStage::clear();
    double perMessage = 0;
    double blocksPerMessage = 0;
    for (auto _ : state) {
        long long before = liveBytes.load();
        long long blocksBefore = liveBlocks.load();
        ChatScene* chat = ReaderStage::reopen();
        // Let the inline emoji pictures arrive too (0.5 s after creation).
        for (int frame = 0; frame < 40; ++frame) {
            engine::Director::instance().stepFrame(1.0 / 60);
        }
        long long after = liveBytes.load();
        auto shown = static_cast<double>(chat->getChatWidgets().size());
        perMessage = static_cast<double>(after - before) / shown;
        blocksPerMessage = static_cast<double>(liveBlocks.load() - blocksBefore) / shown;
        state.PauseTiming();
        ReaderStage::clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_message"] = perMessage;
    state.counters["blocks_per_message"] = blocksPerMessage;
}

void BM_HeapPerRevealedMessage(benchmark::State& state) {
    heapPerRevealedMessage(state, Texts::Repeated);
}

// No two texts alike, as in a written story: nothing per message is shared
// through the layout caches.
void BM_HeapPerRevealedMessageDistinctTexts(benchmark::State& state) {
    heapPerRevealedMessage(state, Texts::Distinct);
}

void BM_HeapPerRevealedMessageRealistic(benchmark::State& state) {
    heapPerRevealedMessage(state, Texts::Realistic);
}

// The frame loop's own work for one frame: the step, then the draw of what it
// damaged.
struct FrameTimes {
    std::vector<double> ms;
    void frame(ReaderStage& stage) {
        auto begin = std::chrono::steady_clock::now();
        engine::Director& director = engine::Director::instance();
        director.stepFrame(1.0 / 60);
        stage.renderer.beginFrame(1080, 1920, engine::Color4B(0, 0, 0, 255));
        director.drawFrame(stage.renderer);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    void report(benchmark::State& state) {
        if (ms.empty()) {
            return;
        }
        std::sort(ms.begin(), ms.end());
        auto at = [&](double share) {
            return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * ms.size()))];
        };
        state.counters["p50_ms"] = at(0.5);
        state.counters["p95_ms"] = at(0.95);
        state.counters["max_ms"] = ms.back();
        state.counters["frames"] = static_cast<double>(ms.size());
    }
};

// A reader at 300 revealed taps on: each tap's frames (the slide and the
// reveal, 25 of them) are timed one by one, drawing as the frame loop does.
void readingTaps(benchmark::State& state, Texts texts) {
    ReaderStage stage(300, 400, texts);
    ChatScene* chat = ReaderStage::reopen();
    FrameTimes times;
    for (int frame = 0; frame < 30; ++frame) {
        times.frame(stage); // the chat is shown 0.15 s after a restore; emoji arrive
    }
    times.ms.clear();
    for (auto _ : state) {
        chat->next();
        for (int frame = 0; frame < 25; ++frame) {
            times.frame(stage);
        }
    }
    times.report(state);
}

// The same reader drags the chat up and down by 30 design units a frame, two
// screens each way, drawing every frame.
void readingScrolls(benchmark::State& state, Texts texts) {
    ReaderStage stage(300, 10, texts);
    ReaderStage::reopen();
    FrameTimes times;
    for (int frame = 0; frame < 30; ++frame) {
        times.frame(stage);
    }
    times.ms.clear();
    engine::EventDispatcher& events = engine::Director::instance().eventDispatcher();
    const engine::Vec2 start(400, 500);
    constexpr int STEPS = 90;
    for (auto _ : state) {
        events.dispatchTouchBegan(start);
        times.frame(stage);
        for (int step = 1; step <= 2 * STEPS; ++step) {
            const int travelled = step <= STEPS ? step : 2 * STEPS - step;
            events.dispatchTouchMoved({start.x, start.y - 30.f * static_cast<float>(travelled)});
            times.frame(stage);
        }
        events.dispatchTouchEnded(start);
        times.frame(stage);
    }
    times.report(state);
}

void BM_TapFramesAt300Revealed(benchmark::State& state) {
    readingTaps(state, Texts::Repeated);
}
void BM_TapFramesAt300RevealedRealistic(benchmark::State& state) {
    readingTaps(state, Texts::Realistic);
}
void BM_ScrollFramesAt300Revealed(benchmark::State& state) {
    readingScrolls(state, Texts::Repeated);
}
void BM_ScrollFramesAt300RevealedRealistic(benchmark::State& state) {
    readingScrolls(state, Texts::Realistic);
}

} // namespace

BENCHMARK(BM_ReopenStory)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReopenStoryDistinctTexts)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReopenRealisticStory)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LeaveStoryWith5000Messages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapWith5000Messages)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramesOfOneTapWith5000Messages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawDuringShiftWith5000Messages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftFramesWith5000Messages)->Iterations(216)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapPerRevealedMessage)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapPerRevealedMessageDistinctTexts)
    ->Arg(5000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HeapPerRevealedMessageRealistic)
    ->Arg(5000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapFramesAt300Revealed)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapFramesAt300RevealedRealistic)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFramesAt300Revealed)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFramesAt300RevealedRealistic)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
