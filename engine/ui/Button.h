// Button: a normal picture (sprite or nine-slice, frame or file) and a title
// label whose text, font and size can be set and measured. Touch-enabled from
// creation.
#pragma once

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

#include <string>
#include <string_view>

namespace engine {

class Button : public Widget {
public:
    Button();
    static Ref<Button> create();
    // A missing picture logs one line and gives a button without one.
    static Ref<Button> create(std::string_view normalImage, ImageSource source = ImageSource::Auto);
    std::string className() const override { return "Button"; }

    bool loadTextureNormal(std::string_view image, ImageSource source = ImageSource::Auto);
    const std::string& imageName() const { return picture_.name(); }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return picture_.isScale9Enabled(); }
    void setCapInsets(Rect insets) { picture_.setCapInsets(insets); }
    void setContentSize(Size size) override;

    // The title is centred on the button and drawn over its picture.
    void setTitleText(std::string_view text);
    std::string titleText() const;
    void setTitleFontName(std::string_view fontFile);
    void setTitleFontSize(float size);
    float titleFontSize() const;
    // The title label, for measuring (its content size is the text's size). Not a
    // child: it draws with the button's colour and opacity.
    Label* titleLabel();

    void draw(Renderer& renderer, const DrawContext& context) override;

protected:
    // A button reads as its title; a picture button is named by whoever makes
    // it (setSemantics), since only the content knows what its picture means.
    bool describeSemantics(Semantics& out) const override;

private:
    void fitToPicture();
    void placeTitle();

    WidgetPicture picture_;
    Ref<Label> title_;
};

} // namespace engine
