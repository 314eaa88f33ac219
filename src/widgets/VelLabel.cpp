// Fixed-font label: the weight comes from the font file alone.
#include "src/widgets/VelLabel.h"

engine::Ref<VelLabel> VelLabel::create(std::string_view text, float size, bool bold) {
    auto label = engine::makeRef<VelLabel>();
    if (!label->init(text, size, bold)) {
        return nullptr;
    }
    return label;
}

bool VelLabel::init(std::string_view text, float size, bool bold) {
    // Every setting lays the text out again; while the text is still empty that
    // costs nothing, so the text comes last and is shaped once.
    setFontFile(bold ? BOLD_FONT : REGULAR_FONT);
    setFontSize(size);
    setHorizontalAlignment(engine::TextHAlignment::Center);
    setVerticalAlignment(engine::TextVAlignment::Center);
    setString(text);
    return true;
}

void VelLabel::setColor(engine::Color3B color) {
    setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
}
