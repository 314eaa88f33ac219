// The picture a widget shows: drawn as a sprite draws its frame, or as a
// nine-slice once stretching is on, from a sheet frame or a picture file. Not a
// child node: the widget draws it with its own context, so the picture follows
// the widget's shown colour and opacity. Either way it is drawn straight from
// its frame, without a node of its own: a chat holds thousands of bubbles.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/SharedName.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <string_view>

namespace engine {

class Renderer;

// Auto looks for a sheet frame of that name first, then a picture file, as
// Sprite::create does.
enum class ImageSource { Auto, File, Frame };

class WidgetPicture {
public:
    // False when no such frame or file exists; the picture is then empty.
    bool load(std::string_view name, ImageSource source);
    bool empty() const { return !frame_; }
    const std::string& name() const { return *name_; }
    const Ref<SpriteFrame>& frame() const { return frame_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(Rect insets);
    Rect capInsets() const;
    // The size asked for; shown only while stretching is on.
    void setPreferredSize(Size size);

    // The picture's own size, or the preferred one while stretched.
    Size size() const;
    void draw(Renderer& renderer, const DrawContext& widgetContext) const;

private:
    // A frame that can be stretched, with stretching on.
    bool stretched() const { return scale9_ && frame_ && frame_->texture(); }
    // A frame drawn as it is, stretching off.
    bool plain() const { return !scale9_ && frame_ && frame_->texture(); }
    // The frame's size in design units.
    Size originalSize() const;

    // Every bubble of a chat has one: the name is shared with every picture
    // named alike, and the size and insets asked for are flagged, not optional.
    Ref<SpriteFrame> frame_;
    const std::string* name_ = &sharedName({});
    Size preferred_;
    Rect insets_;
    bool hasPreferred_ = false;
    bool hasInsets_ = false;
    bool scale9_ = false;
};

} // namespace engine
