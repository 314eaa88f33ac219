// Sprite creation from the caches, and drawing the (possibly trimmed) frame at
// its place inside the untrimmed source box.
#include "engine/render/Sprite.h"

#include "engine/render/Redraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ref<Sprite> Sprite::create() {
    return makeRef<Sprite>();
}

Ref<Sprite> Sprite::create(std::string_view name) {
    // Sheet frames take precedence: a name that exists both as a loaded frame and as a file gives
    // the frame. The result therefore depends on which sheets are loaded at the time of the call.
    if (SpriteFrameCache::instance().spriteFrameByName(name)) {
        return createWithSpriteFrameName(name);
    }
    return createWithFile(name);
}

Ref<Sprite> Sprite::createWithSpriteFrameName(std::string_view frameName) {
    Ref<SpriteFrame> frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        return nullptr;
    }
    Ref<Sprite> sprite = createWithSpriteFrame(std::move(frame));
    sprite->setImageName(std::string(frameName));
    return sprite;
}

Ref<Sprite> Sprite::createWithFile(std::string_view fileName) {
    Ref<Texture> texture = TextureCache::instance().addImage(fileName);
    if (!texture) {
        return nullptr;
    }
    Ref<Sprite> sprite = createWithTexture(std::move(texture));
    sprite->setImageName(std::string(fileName));
    return sprite;
}

Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture) {
    // Checked before fromTexture, which accepts null and would return an empty frame around it.
    if (!texture) {
        return nullptr;
    }
    return createWithSpriteFrame(SpriteFrame::fromTexture(std::move(texture)));
}

Ref<Sprite> Sprite::createWithSpriteFrame(Ref<SpriteFrame> frame) {
    if (!frame || !frame->texture()) {
        return nullptr;
    }
    Ref<Sprite> sprite = makeRef<Sprite>();
    // Goes through the setter so that the content size is set along with the frame.
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

// The size comes from the untrimmed source size, not from the frame's rectangle, so frames trimmed
// differently but cut from equal boxes keep the node the same size. A 100 x 80 source at content
// scale 2 gives 50 x 40; a null frame gives an empty size.
void Sprite::setSpriteFrame(Ref<SpriteFrame> frame) {
    frame_ = std::move(frame);
    float scale = contentScale();
    setContentSize(
        frame_ ? Size(frame_->sourceSize().width / scale, frame_->sourceSize().height / scale)
               : Size());
    requestRedraw();
}

void Sprite::setTexture(Ref<Texture> texture) {
    setSpriteFrame(texture ? SpriteFrame::fromTexture(std::move(texture)) : nullptr);
}

std::string Sprite::sourceName() const {
    return texture() ? texture()->sourceName() : std::string();
}

void Sprite::setFlippedX(bool flipped) {
    // Only the flag changes; draw applies it, and the content size stays as it is.
    flipX_ = flipped;
    requestRedraw();
}

void Sprite::setFlippedY(bool flipped) {
    flipY_ = flipped;
    requestRedraw();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    requestRedraw();
}

void Sprite::draw(Renderer& renderer, const DrawContext& context) {
    // The create functions refuse a missing frame or texture, but setSpriteFrame accepts both, so
    // they are checked again here.
    if (!frame_ || !frame_->texture()) {
        return;
    }
    const IntRect& rect = frame_->rect();
    float scale = contentScale();
    Size box = contentSize();
    // The trimmed rectangle sits inside the source box at its offset (pixels, y up),
    // measured between the centres; flips mirror it inside the box.
    float w = rect.width / scale, h = rect.height / scale;
    // With scale 1, a box 100 wide, a frame 40 wide and an offset of 10, x is 30 + 10 = 40.
    // Flipped, it becomes 100 - 40 - 40 = 20, which is the same as an offset of -10.
    float x = (box.width - w) / 2 + frame_->offset().x / scale;
    float y = (box.height - h) / 2 + frame_->offset().y / scale;
    if (flipX_) {
        x = box.width - x - w;
    }
    if (flipY_) {
        y = box.height - y - h;
    }
    DrawStyle style;
    style.color = context.color;
    style.opacity = context.opacity;
    // The flips are passed on as well because the code above has only moved the rectangle; the
    // pixels inside it still have to be mirrored.
    style.flipX = flipX_;
    style.flipY = flipY_;
    style.blend = blend_;
    style.pictureId = frame_->texture()->pictureId();
    // A sprite made directly from a texture has no name unless one was set, and then nothing is
    // noted for the target.
    if (renderer.isDrawingIntoTarget() && !imageName_.empty()) {
        renderer.noteTargetSource(imageName_);
    }
    // `rect` selects the source in texture pixels, while the second rectangle is the destination
    // in the node's own units, already divided by the content scale.
    renderer.drawImage(context.nodeToWorld, frame_->texture()->image(), rect, Rect(x, y, w, h),
                       style);
}

} // namespace engine
