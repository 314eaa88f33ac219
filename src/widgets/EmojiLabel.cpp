// Emoji markup: marks are replaced left to right, and each recorded letter index
// counts Unicode characters, so a mark after accented text lands on its own
// placeholder.
#include "src/widgets/EmojiLabel.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf8.h"

engine::Ref<EmojiLabel> EmojiLabel::create(std::string_view text, float fontSize,
                                           engine::Color4B color) {
    auto label = engine::makeRef<EmojiLabel>();
    if (!label->init(text, fontSize, color)) {
        return nullptr;
    }
    return label;
}

bool EmojiLabel::init(std::string_view text, float fontSize, engine::Color4B color) {
    setFontFile(FONT);
    setFontSize(fontSize);
    setTextColor(color);
    renderText(text, fontSize);
    setCascadeOpacityEnabled(true);
    return true;
}

void EmojiLabel::renderText(std::string_view text, float fontSize) {
    renderedText_ = std::string(text);
    std::size_t searchFrom = 0;
    int letterIndex = 0; // characters in renderedText_[0, searchFrom)
    for (;;) {
        std::size_t open = renderedText_.find('{', searchFrom);
        if (open == std::string::npos) {
            break;
        }
        std::size_t close = renderedText_.find('}', open + 1);
        if (close == std::string::npos) {
            // An unclosed brace is shown as written.
            break;
        }
        // '{' is ASCII, so it never splits a multi-byte sequence of the prefix.
        letterIndex += static_cast<int>(
            engine::decodeUtf8(
                std::string_view(renderedText_).substr(searchFrom, open - searchFrom))
                .size());
        picturePositions_[letterIndex] = renderedText_.substr(open + 1, close - open - 1);
        renderedText_.replace(open, close - open + 1, PLACEHOLDER);
        searchFrom = open + 1;
        letterIndex += 1;
    }
    setString(renderedText_);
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
    scheduleOnce(renderedText_, PICTURE_DELAY, [this, fontSize] { placePictures(fontSize); });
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
