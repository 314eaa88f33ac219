// Loading and drawing of a widget's picture through the render module's sprite
// and nine-slice nodes.
#include "engine/ui/WidgetPicture.h"

#include "engine/base/Log.h"
#include "engine/render/Redraw.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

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
    name_ = std::string(name);
    frame_ = std::move(frame);
    rebuild();
    requestRedraw();
    if (!frame_) {
        logLine("ui", "missing picture " + name_);
        return false;
    }
    return true;
}

void WidgetPicture::rebuild() {
    sprite_ = nullptr;
    slice_ = nullptr;
    if (!frame_) {
        return;
    }
    // Both are positioned by their bottom-left corner at the widget's origin, so
    // they draw with the widget's own transform.
    if (scale9_) {
        slice_ = NineSlice::createWithSpriteFrame(frame_);
        slice_->setImageName(name_);
        if (insets_) {
            slice_->setCapInsets(*insets_);
        }
        if (preferred_) {
            slice_->setPreferredSize(*preferred_);
        }
        slice_->setScale9Enabled(true);
        slice_->setAnchorPoint({0, 0});
    } else {
        sprite_ = Sprite::createWithSpriteFrame(frame_);
        sprite_->setImageName(name_);
        sprite_->setAnchorPoint({0, 0});
    }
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
    if (slice_) {
        slice_->setCapInsets(insets);
        requestRedraw();
    }
}

Rect WidgetPicture::capInsets() const {
    if (slice_) {
        return slice_->capInsets();
    }
    return insets_.value_or(Rect());
}

void WidgetPicture::setPreferredSize(Size size) {
    preferred_ = size;
    if (slice_) {
        slice_->setPreferredSize(size);
        requestRedraw();
    }
}

Size WidgetPicture::size() const {
    if (slice_) {
        return slice_->contentSize();
    }
    if (sprite_) {
        return sprite_->contentSize();
    }
    // Without a picture the size asked for stands, so an empty widget can still be hit.
    return preferred_.value_or(Size());
}

void WidgetPicture::draw(Renderer& renderer, const DrawContext& widgetContext) const {
    if (slice_) {
        slice_->draw(renderer, widgetContext);
    } else if (sprite_) {
        sprite_->draw(renderer, widgetContext);
    }
}

} // namespace engine
