// The app's application object: configures the view, asset folder and screen
// class at launch, initialises VelGame and starts the first scene; pauses and
// resumes the frame loop and the sounds around the background.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

class Application : public engine::Application {
public:
    static constexpr const char* VIEW_TITLE = "Velmora";
    static constexpr const char* DEFAULT_FIRST_STORY = "lantern_path";

    Application() = default;
    ~Application() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // The "firstStory" setting, "lantern_path" when absent or empty.
    static std::string firstStoryId();

    // Builds the first running scene. The app wires it (to the splash screen, or
    // the reader on firstStoryId()) so that core/ does not depend on the scenes.
    // Without it, or when it gives null, an empty scene runs.
    std::function<engine::Ref<engine::Scene>()> firstSceneFactory;
};
