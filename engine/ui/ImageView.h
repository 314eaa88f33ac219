// Image widget: a sprite, or a nine-slice once stretching is on, from a sheet
// frame or a picture file. Touch stays off until enabled.
#pragma once

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

#include <string>
#include <string_view>

namespace engine {

class ImageView : public Widget {
public:
    ImageView() = default;
    static Ref<ImageView> create();
    // A missing picture logs one line and gives an empty widget.
    static Ref<ImageView> create(std::string_view image, ImageSource source = ImageSource::Auto);
    std::string className() const override { return "ImageView"; }

    bool loadTexture(std::string_view image, ImageSource source = ImageSource::Auto);
    // The frame or file name as the code named it.
    const std::string& imageName() const { return picture_.name(); }

    // While stretching is on the content size is the stretched size; while off the
    // picture's own. Size, insets and stretching may be set in any order.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return picture_.isScale9Enabled(); }
    // The centre rectangle in the frame's design units from its top-left corner.
    void setCapInsets(Rect insets) { picture_.setCapInsets(insets); }
    Rect capInsets() const { return picture_.capInsets(); }
    void setContentSize(Size size) override;

    void draw(Renderer& renderer, const DrawContext& context) override;

private:
    void fitToPicture();

    WidgetPicture picture_;
};

} // namespace engine
