// A text label with inline emoji pictures: "{name}" in the text becomes one
// placeholder letter laid out like any other, hidden at once and covered half a
// second later by the picture "emoji_64/name.png" (at once for a label made
// into a view that is not shown yet, such as a chat's bubble).
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/text/Label.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class EmojiLabel : public engine::Label {
public:
    static constexpr const char* FONT = "fonts/MuseoSansRounded-900.ttf";
    static constexpr const char* PLACEHOLDER = "W";
    static constexpr double PICTURE_DELAY = 0.5;

    // Wrapping and alignment, applied before the text is laid out, so that a
    // caller who wants them pays for one layout instead of one per setting.
    struct Layout {
        float maxLineWidth = 0;
        engine::TextHAlignment horizontal = engine::TextHAlignment::Left;
        // The pictures are placed as the label is made instead of half a second
        // later, for a label in a view that is not shown yet: a chat's bubble is
        // revealed 0.4 s after a tap and a restored chat 0.15 s after it is
        // built, and neither's first frame may show the gaps.
        bool picturesAtOnce = false;
    };

    static engine::Ref<EmojiLabel> create(std::string_view text, float fontSize,
                                          engine::Color4B color);
    static engine::Ref<EmojiLabel> create(std::string_view text, float fontSize,
                                          engine::Color4B color, Layout layout);
    bool init(std::string_view text, float fontSize, engine::Color4B color);
    bool init(std::string_view text, float fontSize, engine::Color4B color, Layout layout);
    std::string className() const override { return "EmojiLabel"; }

    // Letter index of each placeholder and the picture name it stands for.
    const std::map<int, std::string>& picturePositions() const;
    // The text as laid out: each mark replaced by its placeholder.
    const std::string& renderedText() const { return string(); }

    // Replaces the marks, lays the text out, hides the placeholders and schedules
    // the pictures. Called once, by init.
    void renderText(std::string_view text, float fontSize, bool picturesAtOnce = false);

private:
    using engine::Label::init; // the plain Node form stays out of reach
    void placePictures(float fontSize);

    // Made only for a text with marks: most messages have none.
    std::unique_ptr<std::map<int, std::string>> picturePositions_;
};
