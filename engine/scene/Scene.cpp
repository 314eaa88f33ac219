/*
 * Sizes a new scene to the director's visible size and hands it out only if init succeeds.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::instance().visibleSize());
}

Ref<Scene> Scene::create() {
    auto scene = makeRef<Scene>();
    return scene->init() ? scene : nullptr;
}

} // namespace engine
