// Emoji markup: marks are replaced left to right, and each recorded letter index
// counts Unicode characters, so a mark after accented text lands on its own
// placeholder.
#include "src/widgets/EmojiLabel.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Utf8.h"
#include "src/story/EmojiMarkup.h"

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
    renderText(text, fontSize, layout.picturesAtOnce);
    setCascadeOpacityEnabled(true);
    return true;
}

const std::map<int, std::string>& EmojiLabel::picturePositions() const {
    static const std::map<int, std::string> none;
    return picturePositions_ ? *picturePositions_ : none;
}

void EmojiLabel::renderText(std::string_view text, float fontSize, bool picturesAtOnce) {
    // The format's scan (src/story/EmojiMarkup.h): an unclosed brace stays as written.
    std::string rendered;
    rendered.reserve(text.size());
    int letterIndex = 0; // characters of `rendered` so far
    std::size_t from = 0;
    for (const story::EmojiMark& mark : story::scanEmojiMarkup(text).marks) {
        // '{' is ASCII, so it never splits a multi-byte sequence of the prefix.
        std::string_view before = text.substr(from, mark.begin - from);
        letterIndex += static_cast<int>(engine::decodeUtf8(before).size());
        rendered.append(before);
        if (!picturePositions_) {
            picturePositions_ = std::make_unique<std::map<int, std::string>>();
        }
        (*picturePositions_)[letterIndex] = std::string(mark.name);
        rendered.append(PLACEHOLDER);
        letterIndex += 1;
        from = mark.end;
    }
    rendered.append(text.substr(from));
    setString(rendered);
    if (!picturePositions_) {
        return; // nothing to place later
    }
    for (const auto& [index, name] : *picturePositions_) {
        engine::Sprite* letter = letterAt(index);
        if (!letter) {
            return; // no pictures at all for this label
        }
        letter->setVisible(false);
    }
    if (picturesAtOnce) {
        placePictures(fontSize);
        return;
    }
    scheduleOnce(string(), PICTURE_DELAY, [this, fontSize] { placePictures(fontSize); });
}

void EmojiLabel::placePictures(float fontSize) {
    float scale = engine::Director::instance().contentScaleFactor() * 0.42f * fontSize / 27.0f;
    for (const auto& [index, name] : picturePositions()) {
        engine::Sprite* letter = letterAt(index);
        if (!letter) {
            continue;
        }
        engine::Ref<engine::Sprite> picture =
            engine::Sprite::createWithFile(story::emojiPicturePath(name));
        if (!picture) {
            continue; // a missing picture leaves its gap
        }
        picture->setScale(scale);
        picture->setPosition(letter->position());
        addChild(picture);
    }
}
