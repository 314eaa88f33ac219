// Loading and drawing of a widget's picture: through the render module's sprite
// node, or straight through the renderer's nine-slice drawing once stretched.
#include "engine/ui/WidgetPicture.h"

#include "engine/base/Log.h"
#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Redraw.h"

namespace engine {

bool WidgetPicture::load(std::string_view name, ImageSource source) {
    Ref<SpriteFrame> frame;
    if (source != ImageSource::File) {
        frame = SpriteFrameCache::instance().spriteFrameByName(name);
    }
    if (!frame && source != ImageSource::Frame) {
        if (Ref<Texture> texture = TextureCache::instance().addImage(name)) {
            frame = SpriteFrame::fromTexture(std::move(texture), std::string(name));
        }
    }
    name_ = &sharedName(name);
    frame_ = std::move(frame);
    rebuild();
    requestRedraw();
    if (!frame_) {
        logLine("ui", "missing picture " + *name_);
        return false;
    }
    return true;
}

void WidgetPicture::rebuild() {
    sprite_ = nullptr;
    if (!frame_ || scale9_) {
        return;
    }
    // Positioned by its bottom-left corner at the widget's origin, so it draws
    // with the widget's own transform.
    sprite_ = Sprite::createWithSpriteFrame(frame_);
    if (sprite_) {
        sprite_->setImageName(*name_);
        sprite_->setAnchorPoint({0, 0});
    }
}

Size WidgetPicture::originalSize() const {
    float scale = contentScale();
    return {frame_->rect().width / scale, frame_->rect().height / scale};
}

void WidgetPicture::setScale9Enabled(bool enabled) {
    if (enabled != scale9_) {
        scale9_ = enabled;
        rebuild();
        requestRedraw();
    }
}

void WidgetPicture::setCapInsets(Rect insets) {
    insets_ = insets;
    hasInsets_ = true;
    if (stretched()) {
        requestRedraw();
    }
}

Rect WidgetPicture::capInsets() const {
    if (stretched()) {
        return hasInsets_ ? insets_ : defaultCapInsets(originalSize());
    }
    return hasInsets_ ? insets_ : Rect();
}

void WidgetPicture::setPreferredSize(Size size) {
    preferred_ = size;
    hasPreferred_ = true;
    if (stretched()) {
        requestRedraw();
    }
}

Size WidgetPicture::size() const {
    if (stretched()) {
        return hasPreferred_ ? preferred_ : originalSize();
    }
    if (sprite_) {
        return sprite_->contentSize();
    }
    // Without a picture the size asked for stands, so an empty widget can still be hit.
    return hasPreferred_ ? preferred_ : Size();
}

void WidgetPicture::draw(Renderer& renderer, const DrawContext& widgetContext) const {
    if (stretched()) {
        DrawStyle style;
        style.color = widgetContext.color;
        style.opacity = widgetContext.opacity;
        renderer.drawNineSlice(widgetContext.nodeToWorld, frame_->texture()->image(),
                               frame_->rect(), contentScale(), capInsets(), size(), true, style);
    } else if (sprite_) {
        sprite_->draw(renderer, widgetContext);
    }
}

} // namespace engine
