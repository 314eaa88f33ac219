// Draws the left part of the sprite's frame, cut in frame pixels so the filled
// part shows the picture unscaled.
#include "engine/ui/ProgressBar.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Redraw.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Shows a percentage of a sprite by drawing a narrowed part of its frame. The sprite is held as a
// source of frame, size and blend function and is not added as a child, so draw works out the
// placement itself and takes colour and opacity from the bar's own context.
ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

Ref<ProgressBar> ProgressBar::create(Ref<Sprite> sprite) {
    // The by-name creators pass their result straight in, so a null sprite from them ends here as
    // a null bar.
    if (!sprite || !sprite->spriteFrame()) {
        return nullptr;
    }
    Ref<ProgressBar> bar = makeRef<ProgressBar>();
    bar->sprite_ = std::move(sprite);
    bar->setContentSize(bar->sprite_->contentSize());
    return bar;
}

Ref<ProgressBar> ProgressBar::createWithSpriteFrameName(std::string_view frameName) {
    return create(Sprite::createWithSpriteFrameName(frameName));
}

Ref<ProgressBar> ProgressBar::createWithFile(std::string_view fileName) {
    return create(Sprite::createWithFile(fileName));
}

void ProgressBar::setPercent(float percent) {
    // NaN has to be caught first: std::clamp would let it through, and as NaN differs from itself
    // each call would then request a redraw.
    float clamped = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    if (clamped != percent_) {
        percent_ = clamped;
        requestRedraw();
    }
}

void ProgressBar::draw(Renderer& renderer, const DrawContext& context) {
    const Ref<SpriteFrame>& frame = sprite_ ? sprite_->spriteFrame() : nullptr;
    if (!frame || !frame->texture() || percent_ <= 0) {
        return;
    }
    // Where the trimmed frame sits inside the bar, as the sprite would place it.
    float scale = contentScale();
    const IntRect& rect = frame->rect();
    Size box = contentSize();
    float w = rect.width / scale;
    float h = rect.height / scale;
    float x = (box.width - w) / 2 + frame->offset().x / scale;
    float y = (box.height - h) / 2 + frame->offset().y / scale;

    // The fill is measured over the whole box, blank margins included. With a box 120 wide, a 200
    // pixel frame at scale 2 and no offset, w is 100 and x is 10; 50 percent ends at 60, so 50
    // units or 100 pixels show.
    float fillEnd = box.width * percent_ / 100;
    float shown = std::clamp(fillEnd - x, 0.0f, w);
    int pixels = static_cast<int>(std::lround(shown * scale));
    if (pixels <= 0) {
        return;
    }
    IntRect source = rect;
    source.width = std::min(pixels, rect.width);
    DrawStyle style;
    style.color = context.color;
    style.opacity = context.opacity;
    style.blend = sprite_->blendFunc();
    renderer.drawImage(context.nodeToWorld, frame->texture()->image(), source,
                       Rect(x, y, source.width / scale, h), style);
}

bool ProgressBar::describeSemantics(Semantics& out) const {
    out.role = SemanticsRole::Progress;
    out.state = std::to_string(static_cast<int>(percent_ + 0.5f)) + "%";
    return true;
}

} // namespace engine
