// Catalogue figures on a 500-story list at 1080 × 1920: building the scene with
// the covers already in the texture cache, a filter change, and drawing a
// frame scrolled into the middle of the grid, held between two places or moving
// on every frame as a drag does.
#include "bench/PhoneStage.h"
#include "bench/ScratchFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "src/catalogue/StoryCatalogScene.h"
#include "src/core/ScreenClass.h"
#include "src/core/VelGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int STORIES = 500;

// The packaged stories repeated, so every cover exists and is cached once.
std::string bigList() {
    const char* ids[] = {"lantern_path", "wrong_number",    "orbit_nine",    "glass_harbor",
                         "dragon_chat",  "midnight_bakery", "summit_signal", "the_last_show"};
    const char* tags[] = {"Horror", "Mystery", "Romance", "Comedy", "Sci-Fi", "Thriller"};
    std::ostringstream out;
    out << "[";
    for (int k = 0; k < STORIES; ++k) {
        out << (k ? "," : "") << R"({"namespace":")" << ids[k % 8] << R"(","title":"Story number )"
            << k << R"(","author":"Author )" << k % 37 << R"(","tags":[")" << tags[k % 6]
            << R"(",")" << tags[(k + 2) % 6] << R"("]})";
    }
    out << "]";
    return out.str();
}

struct CatalogueStage {
    ScratchFolder scratch{"velmora-catalogue-bench"};
    std::filesystem::path dir = scratch.path();
    engine::Renderer renderer;

    CatalogueStage() {
        // The catalogue's "Loading" debug lines would measure the terminal.
        // Without /dev/null the lines are measured too: the bench still runs.
        [[maybe_unused]] std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
        std::filesystem::create_directories(dir / "stories");
        std::ofstream(dir / "stories" / "list.json") << bigList();
        initPhoneGame(setUpPhone(dir, dir));
        VelGame::getInstance()->populateTags();
        engine::Director& director = engine::Director::instance();
        // Warms the texture cache with every cover, as the splash screen does.
        director.runWithScene(StoryCatalogScene::createScene());
        director.stepFrame(1.0 / 60);
    }

    StoryCatalogScene* catalogue() const {
        return dynamic_cast<StoryCatalogScene*>(
            engine::Director::instance().runningScene()->children().front().get());
    }
};

void BM_BuildCatalogue(benchmark::State& state) {
    CatalogueStage stage;
    for (auto _ : state) {
        auto scene = StoryCatalogScene::createScene();
        benchmark::DoNotOptimize(scene.get());
    }
    state.counters["cells"] = static_cast<double>(stage.catalogue()->getItems().size());
}

void BM_FilterChange(benchmark::State& state) {
    CatalogueStage stage;
    StoryCatalogScene* catalogue = stage.catalogue();
    bool all = false;
    for (auto _ : state) {
        catalogue->filterItems(all ? "" : "Mystery");
        all = !all;
    }
}

void BM_DrawScrolledCatalogueFrame(benchmark::State& state) {
    CatalogueStage stage;
    engine::ScrollView* view = stage.catalogue()->getScrollView();
    // Two places a quarter screen apart in the middle of the grid.
    float mid = view->minVerticalOffset() / 2;
    bool flip = false;
    for (auto _ : state) {
        view->innerContainer()->setPositionY(flip ? mid : mid + 350);
        flip = !flip;
        stage.renderer.beginFrame(1080, 1920, engine::Color4B(0, 0, 0, 255));
        engine::Director::instance().drawFrame(stage.renderer);
        benchmark::DoNotOptimize(stage.renderer.frameBuffer().pixels().data());
    }
    state.counters["drawn"] = static_cast<double>(view->innerContainer()->lastVisitedCount());
}

// Every frame a new place on a run of three screens and back, so nothing keyed
// by position can serve it; the step is no whole number of pixels at 1080 wide.
void BM_DrawMovingCatalogueFrame(benchmark::State& state) {
    CatalogueStage stage;
    engine::ScrollView* view = stage.catalogue()->getScrollView();
    const float from = view->minVerticalOffset() / 2;
    const float span = 3 * view->contentSize().height;
    float travelled = 0;
    float step = 9.7f;
    for (auto _ : state) {
        travelled += step;
        if (travelled <= 0 || travelled >= span) {
            step = -step;
        }
        view->innerContainer()->setPositionY(from + travelled);
        stage.renderer.beginFrame(1080, 1920, engine::Color4B(0, 0, 0, 255));
        engine::Director::instance().drawFrame(stage.renderer);
        benchmark::DoNotOptimize(stage.renderer.frameBuffer().pixels().data());
    }
    state.counters["drawn"] = static_cast<double>(view->innerContainer()->lastVisitedCount());
}

} // namespace

BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawScrolledCatalogueFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMovingCatalogueFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
