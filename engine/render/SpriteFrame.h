// A named rectangle of a texture (a sprite-sheet frame), in texture pixels.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

class SpriteFrame : public Object {
public:
    SpriteFrame(Ref<Texture> texture, IntRect rect, Vec2 offset, Size sourceSize,
                std::string name = {})
        : texture_(std::move(texture)), rect_(rect), offset_(offset), sourceSize_(sourceSize),
          name_(std::move(name)) {}

    // A frame covering a whole texture.
    static Ref<SpriteFrame> fromTexture(Ref<Texture> texture, std::string name = {}) {
        IntRect rect = texture ? texture->image().bounds() : IntRect{};
        Size size(static_cast<float>(rect.width), static_cast<float>(rect.height));
        return makeRef<SpriteFrame>(std::move(texture), rect, Vec2(), size, std::move(name));
    }

    const Ref<Texture>& texture() const { return texture_; }
    // Where the frame's pixels are in the texture, rows top-down.
    const IntRect& rect() const { return rect_; }
    // The trimmed rectangle's centre offset from the untrimmed one, pixels, y up.
    Vec2 offset() const { return offset_; }
    // The size before trimming, pixels.
    Size sourceSize() const { return sourceSize_; }
    const std::string& name() const { return name_; }

private:
    Ref<Texture> texture_;
    IntRect rect_;
    Vec2 offset_;
    Size sourceSize_;
    std::string name_;
};

} // namespace engine
