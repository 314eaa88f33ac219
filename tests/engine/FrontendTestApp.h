// A small application for the front-end tests: one scene filled with one colour,
// listeners that note every touch and key, and counters for the lifecycle hooks.
#pragma once

#include "engine/events/KeyboardListener.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

// Launches one scene with a single colour layer and turns input into short strings, so a front-end
// test can compare a whole input sequence with one vector. The launch hook sets the design size,
// runs the scene and then registers the listeners, whose callbacks append to the public event
// list. Those callbacks capture this, so the app must outlive their use by the director.
class FrontendTestApp : public engine::Application {
public:
    explicit FrontendTestApp(engine::Size design, engine::Color4B fill = {200, 40, 10, 255})
        : design_(design), fill_(fill) {}

    bool applicationDidFinishLaunching() override {
        // Counted before the refusal check, so a refused launch counts too.
        ++launches;
        if (refuseLaunch) {
            return false;
        }
        engine::Director& director = engine::Director::instance();
        director.setDesignResolution(design_);
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(fill_));
        director.runWithScene(scene);

        auto touches = engine::TouchListener::create();
        // Returning true claims the touch; without it the moves and the end of that touch would
        // not be reported.
        touches->onTouchBegan = [this](const engine::Touch& t) {
            events.push_back("began " + point(t.location));
            return true;
        };
        touches->onTouchMoved = [this](const engine::Touch& t) {
            events.push_back("moved " + point(t.location));
        };
        touches->onTouchEnded = [this](const engine::Touch& t) {
            events.push_back("ended " + point(t.location));
        };
        director.eventDispatcher().addListener(touches, -1);
        auto keys = engine::KeyboardListener::create();
        keys->onKeyReleased = [this](engine::KeyCode key) {
            events.push_back(key == engine::KeyCode::Back ? "back" : "key");
        };
        director.eventDispatcher().addListener(keys, -1);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }

    // Adds a half and cuts off the fraction, so 99.99 becomes "100" and tiny errors from scaling
    // don't change the text. This rounds to the nearest number for coordinates from zero up.
    static std::string point(engine::Vec2 p) {
        return std::to_string(static_cast<int>(p.x + 0.5f)) + "," +
               std::to_string(static_cast<int>(p.y + 0.5f));
    }

    bool refuseLaunch = false;
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;
    std::vector<std::string> events;

private:
    engine::Size design_;
    engine::Color4B fill_;
};
