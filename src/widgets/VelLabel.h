// The plain-text label every scene uses: one rounded typeface in two weights,
// centred text, and an RGB text colour. Built on the engine's TrueType label.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/text/Label.h"

#include <string_view>

class VelLabel : public engine::Label {
public:
    static constexpr const char* REGULAR_FONT = "fonts/MuseoSansRounded-900.ttf";
    static constexpr const char* BOLD_FONT = "fonts/MuseoSansRounded-1000.ttf";

    static engine::Ref<VelLabel> create(std::string_view text, float size, bool bold);
    bool init(std::string_view text, float size, bool bold);
    std::string className() const override { return "VelLabel"; }

    // Colours the glyphs at full opacity; the node's own tint stays as it is.
    void setColor(engine::Color3B color) override;

private:
    using engine::Label::init; // the plain Node form stays out of reach
};
