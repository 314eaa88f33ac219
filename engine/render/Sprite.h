// A node showing a picture: a sprite-sheet frame, a picture file or a texture,
// with flips, a tint (the node colour), opacity and blend factors. Its content
// size is the picture's pixel size divided by the content scale factor.
#pragma once

#include "engine/render/Blend.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

#include <string>
#include <string_view>

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    // An empty sprite draws nothing until given a frame.
    static Ref<Sprite> create();
    // A frame of the loaded sheets with that name, else the picture file; null when
    // neither exists.
    static Ref<Sprite> create(std::string_view name);
    static Ref<Sprite> createWithSpriteFrameName(std::string_view frameName);
    static Ref<Sprite> createWithFile(std::string_view fileName);
    static Ref<Sprite> createWithTexture(Ref<Texture> texture);
    static Ref<Sprite> createWithSpriteFrame(Ref<SpriteFrame> frame);
    std::string className() const override { return "Sprite"; }

    // Replaces the picture; the content size follows it.
    void setSpriteFrame(Ref<SpriteFrame> frame);
    void setTexture(Ref<Texture> texture);
    const Ref<SpriteFrame>& spriteFrame() const { return frame_; }
    Texture* texture() const { return frame_ ? frame_->texture().get() : nullptr; }

    // The frame or file name the picture was asked for by ("bubble.png"); empty
    // for a texture handed over directly.
    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string name) { imageName_ = std::move(name); }
    // For a sprite showing a render target: the picture file drawn into it.
    std::string sourceName() const;

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend);

    void draw(Renderer& renderer, const DrawContext& context) override;

private:
    Ref<SpriteFrame> frame_;
    std::string imageName_;
    BlendFunc blend_;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
