// Sprite creation from the caches, and drawing the (possibly trimmed) frame at
// its place inside the untrimmed source box.
#include "engine/scene/Sprite.h"

#include "engine/base/WeakRef.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Redraw.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// One whole-picture frame per picture file while any sprite shows it: a chat
// repeats a dozen inline emoji pictures across thousands of messages. A frame
// keeps its texture alive, so a live entry's key is that texture's own address;
// dead entries are replaced when their key comes back, and swept as they pile
// up. Main thread only, as nodes are. The table is never destroyed: sprites may
// still be made by exit-time destructors (a scene torn down by the director's
// static), after this file's statics would be gone.
using WholeFrames = std::unordered_map<const Texture*, WeakRef<SpriteFrame>>;

union LastingWholeFrames {
    WholeFrames frames;
    LastingWholeFrames() : frames() {}
    ~LastingWholeFrames() {}
};

Ref<SpriteFrame> sharedWholeFrame(Ref<Texture> texture) {
    static LastingWholeFrames lasting;
    WholeFrames& frames = lasting.frames;
    static std::size_t sweepAt = 64;
    if (Ref<SpriteFrame> frame = frames[texture.get()].lock();
        frame && frame->rect() == texture->image().bounds()) {
        return frame;
    }
    if (frames.size() >= sweepAt) {
        std::erase_if(frames, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<std::size_t>(64, frames.size() * 2);
    }
    const Texture* key = texture.get();
    Ref<SpriteFrame> frame = SpriteFrame::fromTexture(std::move(texture));
    frames[key] = frame;
    return frame;
}

} // namespace

Ref<Sprite> Sprite::create() {
    return makeRef<Sprite>();
}

Ref<Sprite> Sprite::create(std::string_view name) {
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
    sprite->setImageName(frameName);
    return sprite;
}

Ref<Sprite> Sprite::createWithFile(std::string_view fileName) {
    Ref<Texture> texture = TextureCache::instance().addImage(fileName);
    if (!texture) {
        return nullptr;
    }
    Ref<Sprite> sprite = createWithSpriteFrame(sharedWholeFrame(std::move(texture)));
    sprite->setImageName(fileName);
    return sprite;
}

Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture) {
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
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

Size Sprite::frameSize(const SpriteFrame& frame) {
    float scale = contentScale();
    return {frame.sourceSize().width / scale, frame.sourceSize().height / scale};
}

void Sprite::frameChanged() {
    const Ref<SpriteFrame>& frame = spriteFrame();
    setContentSize(frame ? frameSize(*frame) : Size());
}

std::string Sprite::sourceName() const {
    return texture() ? texture()->sourceName() : std::string();
}

void Sprite::draw(Renderer& renderer, const DrawContext& context) {
    if (!hasPicture()) {
        return;
    }
    drawFrame(renderer, context, *spriteFrame(), contentSize(), drawStyle(context), imageName());
}

void Sprite::drawFrame(Renderer& renderer, const DrawContext& context, const SpriteFrame& frame,
                       Size box, DrawStyle style, const std::string& imageName) {
    const IntRect& rect = frame.rect();
    float scale = contentScale();
    // The trimmed rectangle sits inside the source box at its offset (pixels, y up),
    // measured between the centres; flips mirror it inside the box.
    float w = rect.width / scale, h = rect.height / scale;
    float x = (box.width - w) / 2 + frame.offset().x / scale;
    float y = (box.height - h) / 2 + frame.offset().y / scale;
    if (style.flipX) {
        x = box.width - x - w;
    }
    if (style.flipY) {
        y = box.height - y - h;
    }
    style.pictureId = frame.texture()->pictureId();
    if (renderer.isDrawingIntoTarget() && !imageName.empty()) {
        renderer.noteTargetSource(imageName);
    }
    renderer.drawImage(context.nodeToWorld, frame.texture()->image(), rect, Rect(x, y, w, h),
                       style);
}

} // namespace engine
