// A node showing a picture: a sprite-sheet frame, a picture file or a texture,
// with flips, a tint (the node colour), opacity and blend factors. Its content
// size is the picture's pixel size divided by the content scale factor.
#pragma once

#include "engine/scene/TexturedNode.h"

#include <string>
#include <string_view>

namespace engine {

class Sprite : public TexturedNode {
public:
    Sprite() = default;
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

    // For a sprite showing a render target: the picture file drawn into it.
    std::string sourceName() const;

    void draw(Renderer& renderer, const DrawContext& context) override;
    // How a sprite draws `frame` in its box (design units) with `style`; for
    // owners that show a picture without a node of its own. `imageName` is
    // noted when drawing into a render target.
    static void drawFrame(Renderer& renderer, const DrawContext& context, const SpriteFrame& frame,
                          Size box, DrawStyle style, const std::string& imageName);
    // A frame's untrimmed size in design units: a sprite's content size.
    static Size frameSize(const SpriteFrame& frame);

private:
    // The content size follows the picture.
    void frameChanged() override;
};

} // namespace engine
