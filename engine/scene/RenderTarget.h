// An offscreen picture nodes can be drawn into. Its size is whole design units,
// its texture that size times the content scale factor in pixels, and the
// texture holds its rows bottom-up as a GPU target's does: a sprite made from it
// shows the drawing mirrored top to bottom. Drawing uses the nodes' own blend
// factors. Shown in the tree itself, the target draws its picture upright.
#pragma once

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/TexturedNode.h"

#include <memory>

namespace engine {

class RenderTarget : public TexturedNode {
public:
    RenderTarget();
    // Fractions are cut off; null for a size below one unit.
    static Ref<RenderTarget> create(float width, float height);
    std::string className() const override { return "RenderTarget"; }

    // begin, any number of visit calls, end: the texture changes at end.
    void begin(Color4B clearColor = Color4B(0, 0, 0, 0));
    void visit(Node& node);
    void end();
    // begin, visit, end.
    void render(Node& node, Color4B clearColor = Color4B(0, 0, 0, 0));

    using Node::visit;
    void draw(Renderer& renderer, const DrawContext& context) override;

private:
    Image canvas_; // rows top-down while drawing
    std::unique_ptr<Renderer> renderer_;
    bool drawing_ = false;
};

} // namespace engine
