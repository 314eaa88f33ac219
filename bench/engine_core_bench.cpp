// Per-frame bookkeeping of the engine core at 10,000 live nodes: pending
// timers, running actions, the transform visit, all three together, the
// teardown of a scene whose every node listens for touches, and the size and
// heap cost of a node.
#include "engine/actions/Actions.h"
#include "engine/events/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace engine;

namespace {

// Bytes in use on the heap, malloc's own chunk overhead included.
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

constexpr int NODES = 10000;
constexpr double FRAME = 1.0 / 60;

// A scene holding 100 groups of 99 leaves plus the groups: 10,000 nodes.
Ref<Scene> buildScene(std::vector<Node*>& all) {
    Director::reset();
    Director::instance().setDesignResolution({800, 1422});
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (int g = 0; g < 100; ++g) {
        auto group = Node::create();
        group->setPosition(float(g % 10) * 80, float(g / 10) * 140);
        group->setContentSize({80, 140});
        all.push_back(group.get());
        for (int i = 0; i < 99; ++i) {
            auto leaf = Node::create();
            leaf->setContentSize({8, 8});
            leaf->setAnchorPoint({0.5f, 0.5f});
            leaf->setPosition(float(i % 10) * 8, float(i / 10) * 14);
            leaf->setRotation(float(i));
            all.push_back(leaf.get());
            group->addChild(std::move(leaf));
        }
        scene->addChild(std::move(group));
    }
    return scene;
}

void addTimers(const std::vector<Node*>& all) {
    for (Node* node : all) {
        node->scheduleOnce("pending", 1e6, [] {});
    }
}

void addActions(const std::vector<Node*>& all) {
    for (Node* node : all) {
        node->runAction(moveBy(1e6, {1, 1}));
    }
}

void BM_PendingTimers(benchmark::State& state) {
    std::vector<Node*> all;
    auto scene = buildScene(all);
    addTimers(all);
    for (auto _ : state) {
        Director::instance().stepFrame(FRAME);
    }
    state.counters["timers"] = double(Director::instance().scheduler().timerCount());
    Director::reset();
}
BENCHMARK(BM_PendingTimers)->Unit(benchmark::kMicrosecond);

void BM_RunningActions(benchmark::State& state) {
    std::vector<Node*> all;
    auto scene = buildScene(all);
    addActions(all);
    for (auto _ : state) {
        Director::instance().stepFrame(FRAME);
    }
    state.counters["actions"] = double(Director::instance().actionRunner().totalCount());
    Director::reset();
}
BENCHMARK(BM_RunningActions)->Unit(benchmark::kMicrosecond);

void BM_VisitTransforms(benchmark::State& state) {
    std::vector<Node*> all;
    auto scene = buildScene(all);
    Renderer renderer;
    renderer.beginFrame(720, 1280, Color4B());
    for (auto _ : state) {
        // Moving every group dirties the transforms each frame, as scrolling does.
        for (const auto& group : scene->children()) {
            group->setPositionX(group->positionX() + 0.01f);
        }
        scene->visit(renderer, DrawContext{});
    }
    Director::reset();
}
BENCHMARK(BM_VisitTransforms)->Unit(benchmark::kMicrosecond);

// Everything a frame does for 10,000 live nodes, each with a pending timer and
// a running action, followed by the transform visit.
void BM_FrameBookkeeping(benchmark::State& state) {
    std::vector<Node*> all;
    auto scene = buildScene(all);
    addTimers(all);
    addActions(all);
    Renderer renderer;
    renderer.beginFrame(720, 1280, Color4B());
    for (auto _ : state) {
        Director::instance().stepFrame(FRAME);
        Director::instance().drawFrame(renderer);
    }
    Director::reset();
}
BENCHMARK(BM_FrameBookkeeping)->Unit(benchmark::kMicrosecond);

// A long chat closing: every node has its own touch listener, and removing the
// scene's children cleans each node up and then destroys it.
void BM_TeardownListeningNodes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Node*> all;
        auto scene = buildScene(all);
        EventDispatcher& events = Director::instance().eventDispatcher();
        for (Node* node : all) {
            auto listener = TouchListener::create();
            listener->onTouchBegan = [](const Touch&) { return false; };
            events.addListener(std::move(listener), node);
        }
        state.ResumeTiming();
        scene->removeAllChildren();
        benchmark::DoNotOptimize(events.listenerCount());
        state.PauseTiming();
        scene = nullptr;
        Director::reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TeardownListeningNodes)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_NodeMemory(benchmark::State& state) {
    double perNode = 0;
    for (auto _ : state) {
        Director::reset();
        auto parent = Node::create();
        parent->addChild(Node::create()); // warm the parent's vector
        std::size_t before = heapInUse();
        for (int i = 0; i < NODES; ++i) {
            auto node = Node::create();
            node->setName("bubble");
            parent->addChild(std::move(node));
        }
        perNode = double(heapInUse() - before) / NODES;
        benchmark::DoNotOptimize(parent.get());
    }
    state.counters["sizeof_Node"] = double(sizeof(Node));
    state.counters["heap_bytes_per_node"] = perNode;
}
BENCHMARK(BM_NodeMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
