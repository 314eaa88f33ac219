// A layer filled with one colour; its opacity is the colour's alpha.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    LayerColor() = default;
    static Ref<LayerColor> create(Color4B color);
    static Ref<LayerColor> create(Color4B color, float width, float height);
    std::string className() const override { return "LayerColor"; }

    void draw(Renderer& renderer, const DrawContext& context) override;
};

} // namespace engine
