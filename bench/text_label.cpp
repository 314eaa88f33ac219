// Label costs: drawing a laid-out 100-character label from the glyph cache
// against making it from nothing (shaping, layout and rasterising every glyph),
// laying out and drawing it with warm glyphs (the figure a build is compared on
// with the one before it), the same for texts in other scripts and with typed
// emoji, and the glyph-cache miss rate of a chat once its first screen is shown.
#include "engine/platform/FileSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Separates the costs of a label by what is left outside the timed loop. Labels made before the
// loop measure drawing alone, labels made inside it add shaping and layout, and clearing the glyph
// cache on each pass adds rasterising. The director and FontCache are shared by the whole process:
// setUp resets the director, but cached glyphs carry over from one benchmark to the next unless
// they are cleared, so each benchmark that depends on the cache warms or clears it itself.
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string HUNDRED = "Where were you last night? I waited at the café until eleven, "
                            "then I walked home alone in the rain.";

void setUp() {
    // The reset comes first, as the scale has to be set on the director that the labels will use.
    // With a factor of 2, a label of size 28 uses glyphs of 56 pixels.
    Director::reset();
    Director::instance().setContentScaleFactor(2);
}

// Visits the label on its own, without a scene or parent, starting from a default context. The
// anchor at (0, 0) puts the label's corner, not its middle, at its position.
void drawOnce(Renderer& renderer, Label& label) {
    label.setAnchorPoint(Vec2(0, 0));
    label.visit(renderer, DrawContext{});
}

void BM_LabelDrawCached(benchmark::State& state) {
    setUp();
    Renderer renderer;
    renderer.beginFrame(1600, 200, Color4B(255, 255, 255, 255));
    // 1600 pixels over 800 design units is 2 pixels per unit, the same as the content scale.
    // beginFrame is called once, so the passes draw into the same open frame.
    renderer.setDesignSize(Size(800, 100));
    Ref<Label> label = Label::create(HUNDRED, FONT, 28);
    label->setTextColor(Color4B(20, 20, 20, 255));
    for (auto _ : state) {
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
    // Lets a reader turn the time per draw into a time per character.
    state.counters["characters"] = static_cast<double>(label->letterCount());
}
BENCHMARK(BM_LabelDrawCached)->Unit(benchmark::kMicrosecond);

void BM_LabelRasteriseUncached(benchmark::State& state) {
    setUp();
    Renderer renderer;
    renderer.beginFrame(1600, 200, Color4B(255, 255, 255, 255));
    renderer.setDesignSize(Size(800, 100));
    for (auto _ : state) {
        // Cleared before the label is made, as making it already looks up glyphs. The label of the
        // previous pass is gone by now. The clearing itself is part of the measured time.
        FontCache::instance().clearGlyphs();
        Ref<Label> label = Label::create(HUNDRED, FONT, 28);
        label->setTextColor(Color4B(20, 20, 20, 255));
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LabelRasteriseUncached)->Unit(benchmark::kMicrosecond);

// Layout and first draw of a new label whose glyphs are cached: what each new
// chat bubble costs.
void layoutAndDraw(benchmark::State& state, const std::string& text, const char* font) {
    setUp();
    // BUBBLE_FONT is a relative path and is looked up here; FONT is absolute.
    FileSystem::instance().setSearchPaths({VELMORA_CONTENT_DIR});
    Renderer renderer;
    renderer.beginFrame(1600, 400, Color4B(255, 255, 255, 255));
    renderer.setDesignSize(Size(800, 200));
    Label::create(text, font, 28, 700); // glyphs and faces loaded once
    for (auto _ : state) {
        // Same arguments as the warm-up label above; another size or font would need other glyphs,
        // and the first pass would pay for them. The width of 700 makes long texts wrap.
        Ref<Label> label = Label::create(text, font, 28, 700);
        label->setTextColor(Color4B(20, 20, 20, 255));
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
}

// A laid-out label drawn again, unchanged, as every frame of a still chat does.
void drawCached(benchmark::State& state, const std::string& text, const char* font) {
    setUp();
    FileSystem::instance().setSearchPaths({VELMORA_CONTENT_DIR});
    Renderer renderer;
    renderer.beginFrame(1600, 400, Color4B(255, 255, 255, 255));
    renderer.setDesignSize(Size(800, 200));
    // Made once, before the loop, with the same text, size and width as in layoutAndDraw, so the
    // difference between the two figures is the cost of making the label.
    Ref<Label> label = Label::create(text, font, 28, 700);
    label->setTextColor(Color4B(20, 20, 20, 255));
    for (auto _ : state) {
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
}

constexpr const char* BUBBLE_FONT = "fonts/MuseoSansRounded-900.ttf";
// A hex escape swallows any hex digits that follow it. Plain text after an escape therefore has to
// begin with another character, as the spaces and the hyphen do here, or the literal must be
// split.
const std::string MIXED =
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d! \xd7\x94\xd7\xa4\xd7\x92\xd7\x99\xd7\xa9\xd7\x94 "
    "\xd7\x91-10:30 \xd7\xa2\xd7\x9d David \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 "
    "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 "
    "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5 "
    "\xf0\x9f\x98\x80 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xf0\x9f\x87\xab\xf0\x9f\x87\xb7 "
    "\xe2\x9c\x93";

void BM_LabelLayoutAndDrawLatin(benchmark::State& state) {
    layoutAndDraw(state, HUNDRED, FONT);
}
BENCHMARK(BM_LabelLayoutAndDrawLatin)->Unit(benchmark::kMicrosecond);

// Differs from the benchmark above only in the font, and from the one below only in the text, so
// each step between the figures has one cause.
void BM_LabelLayoutAndDrawLatinBubbleFace(benchmark::State& state) {
    layoutAndDraw(state, HUNDRED, BUBBLE_FONT);
}
BENCHMARK(BM_LabelLayoutAndDrawLatinBubbleFace)->Unit(benchmark::kMicrosecond);

void BM_LabelLayoutAndDrawMixedScripts(benchmark::State& state) {
    layoutAndDraw(state, MIXED, BUBBLE_FONT);
}
BENCHMARK(BM_LabelLayoutAndDrawMixedScripts)->Unit(benchmark::kMicrosecond);

void BM_LabelRasteriseUncachedMixedScripts(benchmark::State& state) {
    setUp();
    FileSystem::instance().setSearchPaths({VELMORA_CONTENT_DIR});
    Renderer renderer;
    renderer.beginFrame(1600, 400, Color4B(255, 255, 255, 255));
    renderer.setDesignSize(Size(800, 200));
    for (auto _ : state) {
        FontCache::instance().clearGlyphs();
        Ref<Label> label = Label::create(MIXED, BUBBLE_FONT, 28, 700);
        label->setTextColor(Color4B(20, 20, 20, 255));
        drawOnce(renderer, *label);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LabelRasteriseUncachedMixedScripts)->Unit(benchmark::kMicrosecond);

void BM_LabelDrawCachedMixedScripts(benchmark::State& state) {
    drawCached(state, MIXED, BUBBLE_FONT);
}
BENCHMARK(BM_LabelDrawCachedMixedScripts)->Unit(benchmark::kMicrosecond);

// The layout alone (shaping, breaking, placing; glyphs cached), apart from the
// composing and drawing that dominate the figure above.
void BM_TextLayoutLatin(benchmark::State& state) {
    setUp();
    // layoutText works in pixels and knows nothing of the content scale, so the doubling is done
    // by hand: size 28 becomes 56 and width 700 becomes 1400.
    Font* font = FontCache::instance().font(FONT, 56);
    std::u32string text = decodeUtf8(HUNDRED);
    // The result is dropped; the call is there to fill the caches before timing starts.
    layoutText(*font, text, 1400, TextHAlignment::Left);
    for (auto _ : state) {
        TextLayout layout = layoutText(*font, text, 1400, TextHAlignment::Left);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
}
BENCHMARK(BM_TextLayoutLatin)->Unit(benchmark::kMicrosecond);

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
    // 4 to 12 words, as the remainder is 0 to 8. Taking remainders of the generator's raw output,
    // whose sequence the C++ standard fixes, gives the same messages with every standard library.
    int words = 4 + static_cast<int>(random() % 9);
    for (int i = 0; i < words; ++i) {
        std::string w = WORDS[random() % WORDS.size()];
        // Leaves words alone that already start with a capital, such as "Jake"; "it's" becomes
        // "It's".
        if (i == 0 && w[0] >= 'a' && w[0] <= 'z') {
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        }
        text += (i ? " " : "") + w;
    }
    // The 5 has to match the number of entries in ENDS.
    return text + ENDS[random() % 5];
}

void BM_GlyphMissesAfterTheFirstScreen(benchmark::State& state) {
    setUp();
    // Drops glyphs left by earlier benchmarks, which would otherwise hide misses and make the rate
    // depend on which benchmarks ran before.
    FontCache::instance().clearGlyphs();
    std::mt19937 random(7);
    std::vector<Ref<Label>> firstScreen;
    for (int i = 0; i < 20; ++i) {
        firstScreen.push_back(Label::create(message(random), FONT, 28, 480));
    }
    // The first screen's own misses are not to count, so the counters restart once its labels
    // exist.
    FontCache::instance().resetGlyphCounters();
    for (auto _ : state) {
        // The generator runs on from the first screen, so these are further messages from the same
        // sequence. No drawing is needed, as making a label already counts its glyph lookups.
        Ref<Label> next = Label::create(message(random), FONT, 28, 480);
        benchmark::DoNotOptimize(next.get());
    }
    double hits = static_cast<double>(FontCache::instance().glyphHits());
    double misses = static_cast<double>(FontCache::instance().glyphMisses());
    // A share of lookups, not of distinct glyphs: 5 misses against 995 hits give 0.5.
    state.counters["missPercent"] = 100.0 * misses / (hits + misses);
}
// The count is fixed because the rate depends on it: misses come mostly early, while some glyphs
// are still new, and a longer run would dilute them.
BENCHMARK(BM_GlyphMissesAfterTheFirstScreen)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
