// Label costs: drawing a laid-out 100-character label from the glyph cache
// against making it from nothing (shaping, layout and rasterising every glyph),
// and the glyph-cache miss rate of a chat once its first screen is shown.
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string HUNDRED = "Where were you last night? I waited at the café until eleven, "
                            "then I walked home alone in the rain.";

void setUp() {
    Director::reset();
    Director::instance().setContentScaleFactor(2);
}

void drawOnce(Renderer& renderer, Label& label) {
    label.setAnchorPoint(Vec2(0, 0));
    label.visit(renderer, DrawContext{});
}

void BM_LabelDrawCached(benchmark::State& state) {
    setUp();
    Renderer renderer;
    renderer.beginFrame(1600, 200, Color4B(255, 255, 255, 255));
    renderer.setDesignSize(Size(800, 100));
    Ref<Label> label = Label::create(HUNDRED, FONT, 28);
    label->setTextColor(Color4B(20, 20, 20, 255));
    for (auto _ : state) {
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
    state.counters["characters"] = static_cast<double>(label->letterCount());
}
BENCHMARK(BM_LabelDrawCached)->Unit(benchmark::kMicrosecond);

void BM_LabelRasteriseUncached(benchmark::State& state) {
    setUp();
    Renderer renderer;
    renderer.beginFrame(1600, 200, Color4B(255, 255, 255, 255));
    renderer.setDesignSize(Size(800, 100));
    for (auto _ : state) {
        FontCache::instance().clearGlyphs();
        Ref<Label> label = Label::create(HUNDRED, FONT, 28);
        label->setTextColor(Color4B(20, 20, 20, 255));
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LabelRasteriseUncached)->Unit(benchmark::kMicrosecond);

// Chat-like messages from a fixed vocabulary, capitalised, with punctuation.
std::string message(std::mt19937& random) {
    static const std::vector<std::string> WORDS = {
        "you",  "I",     "the",    "night", "where",    "were",     "waited",   "café",
        "home", "rain",  "never",  "again", "call",     "me",       "tomorrow", "why",
        "did",  "not",   "answer", "phone", "okay",     "sorry",    "love",     "it's",
        "fine", "we",    "need",   "to",    "talk",     "about",    "what",     "happened",
        "at",   "party", "Jake",   "Emma",  "told",     "everyone", "secret",   "really",
        "who",  "knows", "door",   "open",  "somebody", "inside",   "house",    "run"};
    static const char* const ENDS[] = {".", "?", "!", "...", "?!"};
    std::string text;
    int words = 4 + static_cast<int>(random() % 9);
    for (int i = 0; i < words; ++i) {
        std::string w = WORDS[random() % WORDS.size()];
        if (i == 0 && w[0] >= 'a' && w[0] <= 'z') {
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        }
        text += (i ? " " : "") + w;
    }
    return text + ENDS[random() % 5];
}

void BM_GlyphMissesAfterTheFirstScreen(benchmark::State& state) {
    setUp();
    FontCache::instance().clearGlyphs();
    std::mt19937 random(7);
    std::vector<Ref<Label>> firstScreen;
    for (int i = 0; i < 20; ++i) {
        firstScreen.push_back(Label::create(message(random), FONT, 28, 480));
    }
    FontCache::instance().resetGlyphCounters();
    for (auto _ : state) {
        Ref<Label> next = Label::create(message(random), FONT, 28, 480);
        benchmark::DoNotOptimize(next.get());
    }
    double hits = static_cast<double>(FontCache::instance().glyphHits());
    double misses = static_cast<double>(FontCache::instance().glyphMisses());
    state.counters["missPercent"] = 100.0 * misses / (hits + misses);
}
BENCHMARK(BM_GlyphMissesAfterTheFirstScreen)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
