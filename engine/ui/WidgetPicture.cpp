// Loading and drawing of a widget's picture: as a sprite draws its frame, or
// through the renderer's nine-slice drawing once stretched.
#include "engine/ui/WidgetPicture.h"

#include "engine/base/Log.h"
#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Redraw.h"

namespace engine {

// Resolves a name to a frame, keeps the stretch settings beside it, and draws from both. The
// settings may be given before or after a picture loads, since loading leaves them alone. Whether
// they count is decided afresh at each call by stretched() and plain(), so size, insets and
// drawing follow the same choice; with neither true, nothing is drawn.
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
    // Set even when nothing was found: the old frame is dropped too, and name() then gives the
    // name that failed.
    name_ = &sharedName(name);
    frame_ = std::move(frame);
    requestRedraw();
    if (!frame_) {
        logLine("ui", "missing picture " + *name_);
        return false;
    }
    return true;
}

Size WidgetPicture::originalSize() const {
    // Reads frame_ unchecked, so callers test stretched() first. A frame 200 wide at a content
    // scale of 2 gives 100.
    float scale = contentScale();
    return {frame_->rect().width / scale, frame_->rect().height / scale};
}

void WidgetPicture::setScale9Enabled(bool enabled) {
    if (enabled != scale9_) {
        scale9_ = enabled;
        requestRedraw();
    }
}

void WidgetPicture::setCapInsets(Rect insets) {
    insets_ = insets;
    hasInsets_ = true;
    // Insets set while unstretched are only stored; setScale9Enabled asks for the redraw once they
    // matter.
    if (stretched()) {
        requestRedraw();
    }
}

Rect WidgetPicture::capInsets() const {
    if (stretched()) {
        // The default is worked out on each call, so it follows a newly loaded frame.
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
    // A preferred size is ignored here: an unstretched picture keeps its frame's size.
    if (plain()) {
        return Sprite::frameSize(*frame_);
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
    } else if (plain()) {
        // Its bottom-left corner at the widget's origin: the widget's own transform.
        DrawStyle style;
        style.color = widgetContext.color;
        style.opacity = widgetContext.opacity;
        Sprite::drawFrame(renderer, widgetContext, *frame_, Sprite::frameSize(*frame_), style,
                          *name_);
    }
}

} // namespace engine
