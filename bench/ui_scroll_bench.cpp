// Frame cost of scrolling a long column by one screen against a short one: with
// culling, 5,000 children cost about what 50 do.
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollView.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float VIEW_WIDTH = 800;
constexpr float VIEW_HEIGHT = 1000;
constexpr float ROW = 80;

Ref<ScrollView> column(int children) {
    Ref<ScrollView> view = ScrollView::create({VIEW_WIDTH, VIEW_HEIGHT});
    view->setInnerContainerSize({VIEW_WIDTH, children * ROW});
    for (int i = 0; i < children; ++i) {
        Ref<LayerColor> row = LayerColor::create({200, 120, 80, 255}, 700, 60);
        row->setPosition(50, i * ROW);
        view->innerContainer()->addChild(row);
    }
    return view;
}

void scrollOneScreen(benchmark::State& state) {
    int children = static_cast<int>(state.range(0));
    Ref<ScrollView> view = column(children);
    Renderer renderer;
    DrawContext root;
    // Two places one screen apart near the middle of the content.
    float mid = -(children * ROW - VIEW_HEIGHT) / 2;
    bool flip = false;
    for (auto _ : state) {
        view->innerContainer()->setPositionY(flip ? mid : mid + VIEW_HEIGHT);
        flip = !flip;
        renderer.beginFrame(static_cast<int>(VIEW_WIDTH), static_cast<int>(VIEW_HEIGHT),
                            Color4B(0, 0, 0, 255));
        renderer.setDesignSize({VIEW_WIDTH, VIEW_HEIGHT});
        view->visit(renderer, root);
        benchmark::DoNotOptimize(view->innerContainer()->lastVisitedCount());
    }
    state.counters["drawn"] = static_cast<double>(view->innerContainer()->lastVisitedCount());
}

} // namespace

BENCHMARK(scrollOneScreen)->Arg(50)->Arg(5000);

BENCHMARK_MAIN();
