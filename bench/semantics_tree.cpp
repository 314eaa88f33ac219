// What the semantics tree costs a frame: nothing while no screen reader
// listens, and with one, building the tree of a chat of N messages and its
// JSON (what each frame does to learn whether it changed).
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

constexpr float ROW = 120;

// A running scene with a chat column of `messages` bubbles (each a node with
// a tail, a text and a name under it, as the reader builds them) and four buttons.
Ref<Scene> chat(int messages) {
    Director::reset();
    Ref<Scene> scene = Scene::create();
    Ref<ScrollView> view = ScrollView::create({800, 1100});
    view->setPosition(0, 100);
    view->setAnchorPoint({0, 0});
    view->setInnerContainerSize({800, messages * ROW});
    for (int i = 0; i < messages; ++i) {
        Ref<Node> bubble = Node::create();
        bubble->setContentSize({500, 100});
        bubble->setAnchorPoint({0, 0});
        bubble->setPosition(20, i * ROW);
        for (int c = 0; c < 3; ++c) {
            Ref<Node> part = Node::create();
            part->setContentSize({100, 30});
            bubble->addChild(part);
        }
        std::string line = "Mara: message number " + std::to_string(i) + " of the chat";
        bubble->setSemanticsProvider([line] {
            Semantics said;
            said.role = SemanticsRole::Message;
            said.label = line;
            return said;
        });
        view->innerContainer()->addChild(bubble);
    }
    view->jumpToBottom();
    scene->addChild(view);
    for (int b = 0; b < 4; ++b) {
        Ref<Node> button = Node::create();
        button->setContentSize({72, 72});
        button->setPosition(100 + b * 180, 40);
        Semantics semantics;
        semantics.role = SemanticsRole::Button;
        semantics.label = "Button " + std::to_string(b);
        button->setSemantics(semantics);
        scene->addChild(button);
    }
    Director::instance().runWithScene(scene);
    return scene;
}

void frameWithoutScreenReader(benchmark::State& state) {
    Ref<Scene> scene = chat(static_cast<int>(state.range(0)));
    Accessibility& access = Director::instance().accessibility();
    for (auto _ : state) {
        access.endFrame();
    }
}

// A frame in which something was drawn: the tree is built and compared (and
// here, being unchanged, not sent). `still`: a frame with nothing to redraw.
void frameWithScreenReader(benchmark::State& state, bool still) {
    Ref<Scene> scene = chat(static_cast<int>(state.range(0)));
    Director& director = Director::instance();
    Accessibility& access = director.accessibility();
    std::size_t sent = 0;
    access.setTreeListener([&sent](const std::string& json) { sent += json.size(); });
    for (auto _ : state) {
        if (still) {
            director.clearDirty();
        } else {
            director.markDirty();
        }
        access.endFrame();
    }
    state.counters["treeBytes"] = static_cast<double>(sent);
    access.setTreeListener(nullptr);
}

void frameWithScreenReaderDrawn(benchmark::State& state) {
    frameWithScreenReader(state, false);
}

void frameWithScreenReaderStill(benchmark::State& state) {
    frameWithScreenReader(state, true);
}

} // namespace

BENCHMARK(frameWithoutScreenReader)->Arg(1000);
BENCHMARK(frameWithScreenReaderDrawn)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(frameWithScreenReaderStill)->Arg(5000);

BENCHMARK_MAIN();
