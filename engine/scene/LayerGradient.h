// A layer filled with a vertical gradient from its bottom colour to its top one.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerGradient : public Layer {
public:
    LayerGradient() = default;
    static Ref<LayerGradient> create(Color4B bottom, Color4B top);
    std::string className() const override { return "LayerGradient"; }

    Color4B bottomColor() const { return bottom_; }
    Color4B topColor() const { return top_; }

    void draw(Renderer& renderer, const DrawContext& context) override;

private:
    Color4B bottom_;
    Color4B top_;
};

} // namespace engine
