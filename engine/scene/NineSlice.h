// A stretchable picture: corners keep their size, edges and centre stretch to
// the preferred size. Cap insets are the centre rectangle in design units from
// the frame's top-left (the middle third of each side until set); size, insets
// and stretching may be set in any order.
#pragma once

#include "engine/scene/TexturedNode.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class NineSlice : public TexturedNode {
public:
    NineSlice() = default;
    // A frame of the loaded sheets, else a picture file; null when neither exists.
    static Ref<NineSlice> create(std::string_view name);
    static Ref<NineSlice> createWithSpriteFrame(Ref<SpriteFrame> frame);
    std::string className() const override { return "NineSlice"; }

    // Stretching on: the content size is the preferred size (the frame's size
    // until one is given). Off: the frame at its own size.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return stretch_; }
    void setPreferredSize(Size size);
    Size preferredSize() const;
    void setCapInsets(Rect insets);
    Rect capInsets() const;
    // The frame's size in design units.
    Size originalSize() const;

    void setContentSize(Size size) override;

    void draw(Renderer& renderer, const DrawContext& context) override;

private:
    void frameChanged() override { updateSize(); }
    void updateSize();

    std::optional<Size> preferred_;
    std::optional<Rect> insets_;
    bool stretch_ = true;
    bool updating_ = false;
};

} // namespace engine
