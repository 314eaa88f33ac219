// Setters shared by the picture nodes; each change asks for a redraw.
#include "engine/scene/TexturedNode.h"

#include "engine/scene/Redraw.h"

namespace engine {

// imageName_ starts at the shared empty name and is never null, so imageName() can dereference it
// unchecked.
TexturedNode::TexturedNode() : imageName_(&sharedName({})) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void TexturedNode::setSpriteFrame(Ref<SpriteFrame> frame) {
    // Stored before frameChanged runs, because Sprite's override reads spriteFrame() to size
    // itself. The image name is not touched here.
    frame_ = std::move(frame);
    frameChanged();
    requestRedraw();
}

const Ref<Texture>& TexturedNode::texture() const {
    // A lasting empty Ref, so that a reference can be returned without a frame.
    static const Ref<Texture> none;
    return frame_ ? frame_->texture() : none;
}

void TexturedNode::setFlippedX(bool flipped) {
    flipX_ = flipped;
    requestRedraw();
}

void TexturedNode::setFlippedY(bool flipped) {
    flipY_ = flipped;
    requestRedraw();
}

void TexturedNode::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    requestRedraw();
}

DrawStyle TexturedNode::drawStyle(const DrawContext& context) const {
    DrawStyle style;
    style.color = context.color;
    style.opacity = context.opacity;
    style.flipX = flipX_;
    style.flipY = flipY_;
    style.blend = blend_;
    return style;
}

} // namespace engine
