// The first scene of every launch: logo and a brain with turning gears while the
// covers, pictures, sounds, sheets and tag index load; then the terms screen,
// the catalogue or the first story. A plain colour layer, deaf to touches.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <string>

class SplashScene : public engine::LayerColor {
public:
    static constexpr const char* START1_KEY = "start1";
    static constexpr const char* START2_KEY = "start2";
    static constexpr double SHOW_TIME = 1.5;
    static constexpr double WAIT_TIME = 2.5;

    static engine::Ref<engine::Scene> createScene();

    SplashScene() = default;
    std::string className() const override { return "SplashScene"; }
    bool init() override;

    static void preloadSounds();
    // The preloading step: everything at once, then the wait for handleLoaded.
    void preload();
    // Chooses and opens the first real scene.
    void handleLoaded();

    // The catalogue once a story has been completed, else the first story, whose
    // id is written back and flushed at once. Replaces the running scene without
    // a transition; the terms screen ends the same way. A first story that
    // cannot open (a bad id stored by the host) leads to the catalogue instead.
    static void openFirstScene();
};
