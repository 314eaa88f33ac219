// Shared stage of the catalogue and end-screen tests: an 800 × 1280 screen, the
// packaged sheets and stories behind a story list that each test writes, scene
// changes recorded by the class of the new scene's layer, and touch helpers.
#pragma once

#include "CoreTestSupport.h"

#include "engine/platform/FileSystem.h"
#include "engine/scene/Scene.h"

#include <fstream>
#include <string>
#include <vector>

class CatalogueTest : public CoreTest {
protected:
    static constexpr float H = 1280;

    void SetUp() override {
        CoreTest::SetUp();
        contentDir = dataDir / "content";
        std::filesystem::create_directories(contentDir / "stories");
        auto& files = engine::FileSystem::instance();
        files.setSearchPaths({contentDir.string() + "/", std::string(VELMORA_CONTENT_DIR) + "/"});
        files.setResolutionFolders({"w800"});
        engine::Director& director = engine::Director::instance();
        director.setDesignResolution({800, H});
        director.setContentScaleFactor(1);
        director.setSceneChangeObserver([this](const engine::SceneChange& change) {
            sceneChanges.push_back(change.op + ":" + layerClass(change.scene.get()));
        });
        VelGame::getInstance()->init(0, 4, 1.0f, false);
    }

    // The story list every reader of "stories/list.json" sees in this test.
    void writeStoryList(const std::string& json) {
        std::ofstream(contentDir / "stories" / "list.json") << json;
    }

    static std::string layerClass(const engine::Scene* scene) {
        return scene && !scene->children().empty() ? scene->children().front()->className()
                                                   : std::string("none");
    }

    void run(engine::Ref<engine::Scene> scene) {
        ASSERT_TRUE(scene);
        engine::Director::instance().runWithScene(scene);
        advance(1.0 / 60);
        // A test reads only the changes its own taps asked for.
        sceneChanges.clear();
    }

    void tap(engine::Vec2 at) { tap(at, at); }
    void tap(engine::Vec2 down, engine::Vec2 up) {
        auto& events = engine::Director::instance().eventDispatcher();
        events.dispatchTouchBegan(down);
        if (!(down == up)) {
            events.dispatchTouchMoved(up);
        }
        events.dispatchTouchEnded(up);
    }
    void back() {
        engine::Director::instance().eventDispatcher().dispatchKeyReleased(engine::KeyCode::Back);
    }
    // World centre of a node's bounding box.
    static engine::Vec2 centreOf(const engine::Node* node) {
        engine::Rect box = node->boundingBox();
        engine::Vec2 centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        return node->parent() ? node->parent()->convertToWorldSpace(centre) : centre;
    }
    std::size_t clickSounds() const { return effects("VL_GenericClick").size(); }

    std::filesystem::path contentDir;
    std::vector<std::string> sceneChanges;
};
