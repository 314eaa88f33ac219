/*
 * Sets up a layer's anchor, positioning and size, reading the director's visible size once at
 * construction, so later resolution changes don't resize it.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
    setAnchorPoint({0.5f, 0.5f});
    setPositionRefersToAnchor(false);
    setContentSize(Director::instance().visibleSize());
}

Ref<Layer> Layer::create() {
    auto layer = makeRef<Layer>();
    return layer->init() ? layer : nullptr;
}

} // namespace engine
