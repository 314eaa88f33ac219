// Text nodes (and nodes of any "type" word the format does not name): a tinted
// bubble on the speaker's side holding the message, tagged with its line value
// for reactions, paced in automatic play by the length of the message.
#include "src/reader/ChatScene.h"
#include "src/reader/MessageKinds.h"
#include "src/widgets/EmojiLabel.h"

#include <algorithm>

namespace {

const engine::Color4B DARK_TEXT(50, 50, 50, 255);
const engine::Color4B WHITE_TEXT(255, 255, 255, 255);

engine::Ref<engine::Node> buildBubble(MessageViewHost& chat, const ScriptNode& node, int index) {
    bool main = node.isMainCharacter();
    engine::Color3B colour = ChatScene::BUBBLE_COLORS[static_cast<std::size_t>(node.characterId)];

    auto bubble = engine::ImageView::create("bubble.png", engine::ImageSource::Frame);
    bubble->setTag(node.lineValue);
    bubble->setColor(colour);
    bubble->setAnchorPoint(main ? engine::Vec2(1, 0) : engine::Vec2(0, 0));
    bubble->setPositionX(main ? 780 : 20);
    bubble->setCapInsets({40, 39.5f, 2, 2});
    // Heard through the chat column, which reports its presses to the chat.
    bubble->setTouchRoutedByParent(true);
    bubble->setTouchEnabled(true);

    // Left-aligned, wrapped at 570 for an odd index and 500 for an even one; given
    // at creation so the text is laid out once.
    EmojiLabel::Layout layout;
    layout.maxLineWidth = index % 2 != 0 ? 570.f : 500.f;
    layout.horizontal = engine::TextHAlignment::Left;
    // Hidden until it is revealed (0.4 s after a tap, 0.15 s after a restore),
    // both before the usual half second: its emoji are there when it shows.
    layout.picturesAtOnce = true;
    auto text = EmojiLabel::create(node.message, chat.isLargeText() ? 35 : 28,
                                   node.characterId == 2 ? DARK_TEXT : WHITE_TEXT, layout);
    text->setAnchorPoint({0.5f, 0.5f});

    engine::Size textSize = text->contentSize();
    float width = std::max(textSize.width + 70, 120.0f);
    float height = textSize.height + 50;
    text->setPosition(width / 2, height / 2);
    bubble->setScale9Enabled(true);
    bubble->setContentSize({width, height});

    bubble->reserveChildren(3); // the tail, the text and the speaker's name
    if (auto tail = engine::Sprite::createWithSpriteFrameName("bubble_arrow.png")) {
        if (main) {
            tail->setPosition(width - 18.5f, 23.5f);
            tail->setFlippedX(true);
        } else {
            tail->setPosition(18.5f, 23.5f);
        }
        tail->setColor(colour);
        bubble->addChild(tail);
    }
    bubble->addChild(text);
    bubble->addChild(speakerName(chat, node, width, -15));
    return bubble;
}

void addBubble(MessageViewHost& chat, const ScriptNode& node, int index, bool restoring) {
    speakerArrives(chat, node, restoring);
    chat.appendToChatColumn(buildBubble(chat, node, index), !restoring);
}

double bubbleInterval(std::string_view type, std::size_t messageBytes) {
    // Only a node written "text" is paced by its length; other words shown as
    // bubbles wait the plain two seconds.
    if (type != "text") {
        return 2.0;
    }
    if (messageBytes <= 10) {
        return 1.5;
    }
    if (messageBytes <= 50) {
        return 2.0;
    }
    if (messageBytes <= 100) {
        return 2.75;
    }
    return 3.5;
}

} // namespace

const MessageKindRow TEXT_MESSAGE = {NodeKind::Text, addBubble, bubbleInterval, nullptr};
