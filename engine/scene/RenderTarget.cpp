// RenderTarget: a private Renderer redirected into the target's canvas.
#include "engine/scene/RenderTarget.h"

#include "engine/render/Pixel.h"
#include "engine/scene/Redraw.h"

#include <cmath>

namespace engine {

RenderTarget::RenderTarget() : renderer_(std::make_unique<Renderer>()) {}

Ref<RenderTarget> RenderTarget::create(float width, float height) {
    // The limits hold in design units, before the content scale is applied. The negated
    // comparisons also refuse a NaN size, and a width of 0.9 floors to 0 and gives null.
    float w = std::floor(width), h = std::floor(height);
    if (!(w >= 1) || !(h >= 1) || w > 8192 || h > 8192) {
        return nullptr;
    }
    Ref<RenderTarget> target = makeRef<RenderTarget>();
    float scale = contentScale();
    // At a content scale of 2, a request for 100.7 x 50 units gives a 100 x 50 node over 200 x 100
    // pixels.
    int pw = static_cast<int>(std::lround(w * scale));
    int ph = static_cast<int>(std::lround(h * scale));
    target->canvas_.reset(pw, ph);
    Ref<Texture> texture = Texture::create(Image(pw, ph));
    texture->setLinearFilter(true);
    target->setSpriteFrame(SpriteFrame::fromTexture(std::move(texture)));
    target->setContentSize(Size(w, h));
    return target;
}

void RenderTarget::begin(Color4B clearColor) {
    canvas_.fill(pixel::premultiply(clearColor));
    // Taken from the canvas rather than from contentScale(), so a drawing fills the canvas even if
    // the director's factor has changed since create. The negative y scale and the height offset
    // turn y-up units into top-down rows: with 100 rows at scale 2, y = 0 maps to 100 and y = 50
    // to 0.
    float scale = static_cast<float>(canvas_.width()) / contentSize().width;
    float scaleY = static_cast<float>(canvas_.height()) / contentSize().height;
    renderer_->beginTarget(canvas_,
                           {scale, 0, 0, -scaleY, 0, static_cast<float>(canvas_.height())});
    drawing_ = true;
}

void RenderTarget::visit(Node& node) {
    if (!drawing_) {
        return;
    }
    // The node draws with its own transform from the target's origin.
    node.visit(*renderer_, DrawContext{});
}

void RenderTarget::end() {
    if (!drawing_) {
        return;
    }
    // The name that Sprite::drawFrame noted during the pass is read before endTarget closes it.
    texture()->setSourceName(renderer_->targetSource());
    renderer_->endTarget();
    drawing_ = false;
    texture()->mutableImage() = canvas_.flippedVertically();
    requestRedraw();
}

void RenderTarget::render(Node& node, Color4B clearColor) {
    begin(clearColor);
    visit(node);
    end();
}

void RenderTarget::draw(Renderer& renderer, const DrawContext& context) {
    DrawStyle style = drawStyle(context);
    style.flipY = !style.flipY; // the texture is bottom-up
    const Image& image = texture()->image();
    renderer.drawImage(context.nodeToWorld, image, image.bounds(),
                       Rect(0, 0, contentSize().width, contentSize().height), style);
}

} // namespace engine
