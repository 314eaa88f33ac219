// The start-up choice between the first story and the catalogue.
#include "src/catalogue/CatalogueWiring.h"

#include "engine/platform/Settings.h"
#include "src/catalogue/StoryCatalogScene.h"
#include "src/core/Application.h"
#include "src/reader/ChatScene.h"

engine::Ref<engine::Scene> createStartupScene() {
    if (!engine::Settings::instance().getBool("first_story_completed", false)) {
        if (auto story = ChatScene::createScene(Application::firstStoryId())) {
            return story;
        }
    }
    return StoryCatalogScene::createScene();
}
