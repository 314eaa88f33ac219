// Registration of the catalogue screens with the reader, and the start-up choice.
#include "src/catalogue/CatalogueWiring.h"

#include "engine/platform/Settings.h"
#include "src/catalogue/StoryCatalogScene.h"
#include "src/core/Application.h"
#include "src/reader/ChatScene.h"
#include "src/reader/ReaderHooks.h"
#include "src/screens/EndScene.h"

void installCatalogueScreens() {
    ReaderHooks& hooks = ReaderHooks::instance();
    hooks.catalogue = [] { return StoryCatalogScene::createScene(); };
    hooks.endScene = [](const std::string& storyId) { return EndScene::createScene(storyId); };
}

engine::Ref<engine::Scene> createStartupScene() {
    if (!engine::Settings::instance().getBool("first_story_completed", false)) {
        if (auto story = ChatScene::createScene(Application::firstStoryId())) {
            return story;
        }
    }
    return StoryCatalogScene::createScene();
}
