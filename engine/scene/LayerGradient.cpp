/*
 * Stores two end colours and, at each draw, blends them with the context's colour and opacity
 * before filling the content rectangle, leaving the stored colours unchanged.
 */
#include "engine/scene/LayerGradient.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// The node's shown colour tints and its shown opacity scales both ends.
Color4B shown(Color4B end, const DrawContext& context) {
    // Multiplies channels as fractions of 255, rounding down: 255 leaves the other value as it is,
    // and 128 with 128 gives 64.
    auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(unsigned(a) * b / 255u); };
    return {mix(end.r, context.color.r), mix(end.g, context.color.g), mix(end.b, context.color.b),
            mix(end.a, context.opacity)};
}

} // namespace

Ref<LayerGradient> LayerGradient::create(Color4B bottom, Color4B top) {
    auto layer = makeRef<LayerGradient>();
    if (!layer->init()) {
        return nullptr;
    }
    layer->bottom_ = bottom;
    layer->top_ = top;
    return layer;
}

void LayerGradient::draw(Renderer& renderer, const DrawContext& context) {
    renderer.fillVerticalGradient(context.nodeToWorld, Rect({0, 0}, contentSize()),
                                  shown(bottom_, context), shown(top_, context));
}

} // namespace engine
