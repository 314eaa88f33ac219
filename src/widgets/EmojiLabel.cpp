// Emoji markup: marks are replaced left to right, and each recorded letter index
// counts Unicode characters, so a mark after accented text lands on its own
// placeholder.
#include "src/widgets/EmojiLabel.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf8.h"

engine::Ref<EmojiLabel> EmojiLabel::create(std::string_view text, float fontSize,
                                           engine::Color4B color) {
    return create(text, fontSize, color, Layout{});
}

engine::Ref<EmojiLabel> EmojiLabel::create(std::string_view text, float fontSize,
                                           engine::Color4B color, Layout layout) {
    auto label = engine::makeRef<EmojiLabel>();
    if (!label->init(text, fontSize, color, layout)) {
        return nullptr;
    }
    return label;
}

bool EmojiLabel::init(std::string_view text, float fontSize, engine::Color4B color, Layout layout) {
    // Every setting lays the text out again; while the text is still empty that
    // costs nothing, so the text comes last.
    setFontFile(FONT);
    setFontSize(fontSize);
    setTextColor(color);
    if (layout.maxLineWidth > 0) {
        setMaxLineWidth(layout.maxLineWidth);
    }
    if (layout.horizontal != horizontalAlignment()) {
        setHorizontalAlignment(layout.horizontal);
    }
    renderText(text, fontSize);
    setCascadeOpacityEnabled(true);
    return true;
}

void EmojiLabel::renderText(std::string_view text, float fontSize) {
    // Built left to right: what lies before a mark has no "{" left, so this is the
    // same as replacing the first mark again and again from the start.
    std::string rendered;
    rendered.reserve(text.size());
    int letterIndex = 0; // characters of `rendered` so far
    std::size_t from = 0;
    for (;;) {
        std::size_t open = text.find('{', from);
        std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
        if (close == std::string_view::npos) {
            // No mark left; an unclosed brace is shown as written.
            rendered.append(text.substr(from));
            break;
        }
        // '{' is ASCII, so it never splits a multi-byte sequence of the prefix.
        std::string_view before = text.substr(from, open - from);
        letterIndex += static_cast<int>(engine::decodeUtf8(before).size());
        rendered.append(before);
        picturePositions_[letterIndex] = std::string(text.substr(open + 1, close - open - 1));
        rendered.append(PLACEHOLDER);
        letterIndex += 1;
        from = close + 1;
    }
    setString(rendered);
    if (picturePositions_.empty()) {
        return; // nothing to place later
    }
    for (const auto& [index, name] : picturePositions_) {
        engine::Sprite* letter = letterAt(index);
        if (!letter) {
            return; // no pictures at all for this label
        }
        letter->setVisible(false);
    }
    scheduleOnce(string(), PICTURE_DELAY, [this, fontSize] { placePictures(fontSize); });
}

void EmojiLabel::placePictures(float fontSize) {
    float scale = engine::Director::instance().contentScaleFactor() * 0.42f * fontSize / 27.0f;
    for (const auto& [index, name] : picturePositions_) {
        engine::Sprite* letter = letterAt(index);
        if (!letter) {
            continue;
        }
        engine::Ref<engine::Sprite> picture =
            engine::Sprite::createWithFile("emoji_64/" + name + ".png");
        if (!picture) {
            continue; // a missing picture leaves its gap
        }
        picture->setScale(scale);
        picture->setPosition(letter->position());
        addChild(picture);
    }
}
