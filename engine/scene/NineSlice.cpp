// NineSlice sizes and drawing; the patch geometry is NineSliceGeometry's.
#include "engine/scene/NineSlice.h"

#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Redraw.h"

namespace engine {

// Makes a picture node from a named frame or a picture file, keeps its content size in step with
// its settings and hands the nine patches to the renderer. Changes to stretching, preferred size
// or frame all go through updateSize, which picks the size and asks for a redraw. Preferred size
// and insets stay unset until given, and their getters then work out a value from the current
// frame on each call, so the defaults follow a change of frame.
Ref<NineSlice> NineSlice::create(std::string_view name) {
    Ref<SpriteFrame> frame = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!frame) {
        Ref<Texture> texture = TextureCache::instance().addImage(name);
        if (!texture) {
            return nullptr;
        }
        frame = SpriteFrame::fromTexture(std::move(texture));
    }
    Ref<NineSlice> slice = createWithSpriteFrame(std::move(frame));
    slice->setImageName(name);
    return slice;
}

Ref<NineSlice> NineSlice::createWithSpriteFrame(Ref<SpriteFrame> frame) {
    if (!frame || !frame->texture()) {
        return nullptr;
    }
    Ref<NineSlice> slice = makeRef<NineSlice>();
    slice->setSpriteFrame(std::move(frame));
    return slice;
}

// Divides the frame's pixels by the content scale: a frame 60 wide at scale 2 is 30 design units
// wide. Without a frame the size is empty.
Size NineSlice::originalSize() const {
    const Ref<SpriteFrame>& frame = spriteFrame();
    if (!frame) {
        return {};
    }
    float scale = contentScale();
    return {frame->rect().width / scale, frame->rect().height / scale};
}

void NineSlice::setScale9Enabled(bool enabled) {
    stretch_ = enabled;
    updateSize();
}

void NineSlice::setPreferredSize(Size size) {
    preferred_ = size;
    updateSize();
}

Size NineSlice::preferredSize() const {
    return preferred_.value_or(originalSize());
}

void NineSlice::setCapInsets(Rect insets) {
    insets_ = insets;
    requestRedraw();
}

Rect NineSlice::capInsets() const {
    return insets_.value_or(defaultCapInsets(originalSize()));
}

void NineSlice::setContentSize(Size size) {
    // Sizing the node from outside is sizing the stretched picture.
    if (!updating_) {
        preferred_ = size;
    }
    Node::setContentSize(size);
}

void NineSlice::updateSize() {
    // Marks the call below as internal. Without the flag, setContentSize would store the frame's
    // own size as the preferred one, and a later frame could no longer change the size.
    updating_ = true;
    setContentSize(stretch_ ? preferredSize() : originalSize());
    updating_ = false;
    requestRedraw();
}

void NineSlice::draw(Renderer& renderer, const DrawContext& context) {
    if (!hasPicture()) {
        return;
    }
    renderer.drawNineSlice(context.nodeToWorld, texture()->image(), spriteFrame()->rect(),
                           contentScale(), capInsets(), contentSize(), stretch_,
                           drawStyle(context));
}

} // namespace engine
