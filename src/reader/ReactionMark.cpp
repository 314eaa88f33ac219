// A left-hand bubble (x < 400) is marked at its top-right corner, a main-character
// bubble at its top-left, 12 units in and 10 down.
#include "src/reader/ReactionMark.h"

#include "src/reader/EmojiCounts.h"
#include "src/reader/EmojiPicker.h"

engine::Ref<engine::Sprite> ReactionMark::create(int emoji, const engine::Node& bubble) {
    if (emoji < 0 || emoji >= EmojiCounts::EMOJI_COUNT) {
        return nullptr;
    }
    auto mark = engine::Sprite::createWithSpriteFrameName(EmojiPicker::emojiFrame(emoji));
    if (!mark) {
        mark = engine::Sprite::create();
    }
    engine::Size size = bubble.contentSize();
    float x = bubble.positionX() < 400 ? size.width - 12 : 12;
    mark->setScale(0.7f);
    mark->setAnchorPoint({0.5f, 0.5f});
    mark->setPosition(x, size.height - 10);
    return mark;
}
