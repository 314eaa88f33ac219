/*
 * Builds a layer whose colour and alpha are stored as node colour and opacity, then fills its
 * content rectangle with the values passed in the draw context.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"

namespace engine {

Ref<LayerColor> LayerColor::create(Color4B color) {
    auto layer = makeRef<LayerColor>();
    if (!layer->init()) {
        return nullptr;
    }
    layer->setColor(color.rgb());
    layer->setOpacity(color.a);
    return layer;
}

Ref<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = create(color);
    if (layer) {
        layer->setContentSize({width, height});
    }
    return layer;
}

void LayerColor::draw(Renderer& renderer, const DrawContext& context) {
    // A fully transparent fill would change nothing, so it is skipped.
    if (context.opacity == 0) {
        return;
    }
    renderer.fillRect(context.nodeToWorld, Rect({0, 0}, contentSize()),
                      Color4B(context.color, context.opacity));
}

} // namespace engine
