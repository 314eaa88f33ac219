// A running scene on a fresh director, with touches and frames at 60 a second,
// for the widget and scroll view tests.
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchPhase.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine::testing {

struct WidgetTestStage {
    Ref<Scene> scene;

    WidgetTestStage() {
        Director::reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        frame();
    }
    ~WidgetTestStage() { Director::reset(); }

    static void frame() { Director::instance().stepFrame(1.0 / 60); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    static EventDispatcher& events() { return Director::instance().eventDispatcher(); }
    static void down(float x, float y) {
        events().dispatchTouchBegan({x, y});
        frame();
    }
    static void move(float x, float y) {
        events().dispatchTouchMoved({x, y});
        frame();
    }
    static void up(float x, float y) {
        events().dispatchTouchEnded({x, y});
        frame();
    }
    static void tap(float x, float y) {
        events().dispatchTouchBegan({x, y});
        events().dispatchTouchEnded({x, y});
        frame();
    }
};

// Records a widget's touch phases and clicks as one string, e.g. "BMEc".
struct TouchRecord {
    std::string log;
    std::vector<Widget*> senders;

    void attach(Widget& widget) {
        widget.setTouchCallback([this](Widget* sender, TouchPhase phase) {
            senders.push_back(sender);
            log += "BMEC"[static_cast<int>(phase)];
        });
        widget.setClickCallback([this](Widget* sender) {
            senders.push_back(sender);
            log += 'c';
        });
    }
};

} // namespace engine::testing
