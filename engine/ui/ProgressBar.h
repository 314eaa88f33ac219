// Bar progress indicator: shows its sprite from the left edge to a percentage of
// the sprite's width. It takes the sprite's size; children (a marker at the end
// of the filled part) draw over it unclipped.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <string_view>

namespace engine {

class ProgressBar : public Node {
public:
    ProgressBar();
    // Null when the sprite or picture is missing.
    static Ref<ProgressBar> create(Ref<Sprite> sprite);
    static Ref<ProgressBar> createWithSpriteFrameName(std::string_view frameName);
    static Ref<ProgressBar> createWithFile(std::string_view fileName);
    std::string className() const override { return "ProgressBar"; }

    // Clamped to 0..100.
    void setPercent(float percent);
    float percent() const { return percent_; }
    const Ref<Sprite>& sprite() const { return sprite_; }
    const std::string& imageName() const { return sprite_->imageName(); }

    void draw(Renderer& renderer, const DrawContext& context) override;

protected:
    // State: the percent, whole, as "40%".
    bool describeSemantics(Semantics& out) const override;

private:
    Ref<Sprite> sprite_;
    float percent_ = 0;
};

} // namespace engine
