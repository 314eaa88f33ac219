// The base of the nodes that show a picture (Sprite, NineSlice, RenderTarget):
// the frame shown, the name it was asked for by, flips and blend factors, and
// the draw style they give the renderer. Derived nodes place the picture.
#pragma once

#include "engine/base/SharedName.h"
#include "engine/render/Blend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

#include <string>
#include <string_view>

namespace engine {

class TexturedNode : public Node {
public:
    // Replaces the picture; frameChanged lets the node resize to it.
    void setSpriteFrame(Ref<SpriteFrame> frame);
    const Ref<SpriteFrame>& spriteFrame() const { return frame_; }
    // Null while no picture is shown.
    const Ref<Texture>& texture() const;

    // The frame or file name the picture was asked for by ("bubble.png"); empty
    // for a texture handed over directly.
    const std::string& imageName() const { return *imageName_; }
    void setImageName(std::string_view name) { imageName_ = &sharedName(name); }

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend);

protected:
    TexturedNode();
    virtual void frameChanged() {}
    bool hasPicture() const { return frame_ && frame_->texture(); }
    // The shown colour and opacity with this node's flips and blend factors.
    DrawStyle drawStyle(const DrawContext& context) const;

private:
    // The flips fill the node's last bytes; the name is shared with every node
    // and widget named alike.
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_;
    Ref<SpriteFrame> frame_;
    const std::string* imageName_;
};

} // namespace engine
