// Picker layout in the strip's own units: buttons centred at (76 + 80.5 e, 75),
// count badges at (77 + 80.5 e, 25), black counts of size 14 in the badges.
#include "src/reader/EmojiPicker.h"

#include "engine/ui/ImageView.h"
#include "src/widgets/VelLabel.h"

namespace {

engine::Ref<engine::Sprite> frameOrEmpty(const std::string& frame) {
    // A missing frame still gives a node, so the picker keeps its layout.
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : engine::Sprite::create();
}

} // namespace

// Emoji are numbered from 0 in code and from 1 in the frame names, so emoji 2 gives "emo3.png".
// The number is not range-checked here; callers pass 0 to 4.
std::string EmojiPicker::emojiFrame(int emoji) {
    return "emo" + std::to_string(emoji + 1) + ".png";
}

std::string EmojiPicker::emojiName(int emoji) {
    static const char* const NAMES[EmojiCounts::EMOJI_COUNT] = {"Heart", "Laugh", "Shocked", "Cry",
                                                                "Angry"};
    return emoji >= 0 && emoji < EmojiCounts::EMOJI_COUNT ? NAMES[emoji] : "";
}

engine::Ref<engine::Sprite> EmojiPicker::create(const EmojiCounts::Row& counts, Choice choice) {
    auto picker = frameOrEmpty("emojis.png");
    picker->setAnchorPoint({0.5f, 0.0f});
    for (int e = 0; e < EmojiCounts::EMOJI_COUNT; ++e) {
        float step = 80.5f * static_cast<float>(e);
        auto button = engine::ImageView::create(emojiFrame(e), engine::ImageSource::Frame);
        button->setPosition(76 + step, 75);
        button->setTouchEnabled(true);
        button->setTag(e);
        engine::Semantics named;
        named.role = engine::SemanticsRole::Button;
        named.label = emojiName(e);
        button->setSemantics(named);
        button->setClickCallback([choice](engine::Widget* sender) {
            if (choice) {
                choice(sender->tag());
            }
        });
        picker->addChild(button);

        auto badge = frameOrEmpty("emoji_count_bg.png");
        badge->setPosition(77 + step, 25);
        auto count =
            VelLabel::create(std::to_string(counts[static_cast<std::size_t>(e)]), 14, false);
        count->setColor({0, 0, 0});
        count->setAnchorPoint({0.5f, 0.5f});
        engine::Size badgeSize = badge->contentSize();
        count->setPosition(badgeSize.width / 2, badgeSize.height / 2);
        badge->addChild(count);
        picker->addChild(badge);
    }
    return picker;
}

engine::Vec2 EmojiPicker::positionFor(const engine::Node& bubble, float bubbleY) {
    // A bubble at exactly 400 counts as right-hand. ReactionMark splits the sides at the same
    // value, so the two must change together. With bubbleY 200 and a height of 90, the picker's
    // bottom edge stands at y 270.
    float x = bubble.positionX() < 400 ? 300 : 500;
    return {x, bubbleY + bubble.contentSize().height - 20};
}
