// Image widget: its content size follows the picture, or the size asked for
// while stretched.
#include "engine/ui/ImageView.h"

namespace engine {

// Passes drawing to a picture object and keeps the node's size in step with it: loading,
// stretching and resizing each change the picture, then call fitToPicture.
Ref<ImageView> ImageView::create() {
    return makeRef<ImageView>();
}

Ref<ImageView> ImageView::create(std::string_view image, ImageSource source) {
    Ref<ImageView> view = makeRef<ImageView>();
    view->loadTexture(image, source);
    return view;
}

bool ImageView::loadTexture(std::string_view image, ImageSource source) {
    bool loaded = picture_.load(image, source);
    fitToPicture();
    return loaded;
}

void ImageView::setScale9Enabled(bool enabled) {
    picture_.setScale9Enabled(enabled);
    fitToPicture();
}

void ImageView::setContentSize(Size size) {
    picture_.setPreferredSize(size);
    fitToPicture();
}

void ImageView::fitToPicture() {
    // The size asked for may differ from the one the picture reports, and the reported one wins.
    // The qualified call avoids recursion through the override.
    Node::setContentSize(picture_.size());
}

void ImageView::draw(Renderer& renderer, const DrawContext& context) {
    picture_.draw(renderer, context);
}

} // namespace engine
