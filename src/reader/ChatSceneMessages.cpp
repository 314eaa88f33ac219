// Message views: script nodes become bubbles, round pictures and announcements
// (each kind's row in MessageKinds.h says how) stacked in the chat column,
// newest at the bottom; presses on bubbles are told
// apart as taps (advance) and long presses (reactions).
#include "src/reader/ChatScene.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/VelGame.h"
#include "src/reader/MessageKinds.h"
#include "src/widgets/EmojiLabel.h"
#include "src/widgets/ImageMasker.h"
#include "src/widgets/VelLabel.h"

#include <algorithm>
#include <cmath>

namespace {

const engine::Color3B NAME_COLOUR(136, 174, 194);
const engine::Color4B DARK_TEXT(50, 50, 50, 255);
const engine::Color4B WHITE_TEXT(255, 255, 255, 255);
constexpr float ANNOUNCEMENT_MAX_WIDTH = 720;
constexpr float LONG_PRESS_TOLERANCE = 80;

} // namespace

int ChatScene::progressPercent(int index, int count, bool endsInChoice) {
    int percent = 100;
    if (index < count - 2) {
        // Single precision, as the catalogue's stored values were computed.
        float ratio = static_cast<float>(index) / static_cast<float>(count) * 100.0f;
        percent = static_cast<int>(std::floor(ratio));
    }
    if (endsInChoice) {
        percent = static_cast<int>(std::floor(percent * 0.5));
    }
    return percent;
}

void ChatScene::addMessageView(int index, bool restoring) {
    ScriptNode node = script.node(index);
    if (!node.isValid()) {
        return; // adds nothing, so the column's steps stay those of the shown nodes
    }
    messageKindRow(node.kind).addView(*this, node, index, restoring);
}

engine::Ref<engine::Node> ChatScene::buildBubble(const ScriptNode& node, int index) {
    bool main = node.isMainCharacter();
    engine::Color3B colour = BUBBLE_COLORS[static_cast<std::size_t>(node.characterId)];

    auto bubble = engine::ImageView::create("bubble.png", engine::ImageSource::Frame);
    bubble->setTag(node.lineValue);
    bubble->setColor(colour);
    bubble->setAnchorPoint(main ? engine::Vec2(1, 0) : engine::Vec2(0, 0));
    bubble->setPositionX(main ? 780 : 20);
    bubble->setCapInsets({40, 39.5f, 2, 2});
    bubble->setTouchEnabled(true);
    bubble->setTouchCallback([this](engine::Widget* sender, engine::TouchPhase phase) {
        imageViewTouchEvent(sender, phase);
    });

    // Left-aligned, wrapped at 570 for an odd index and 500 for an even one; given
    // at creation so the text is laid out once.
    EmojiLabel::Layout layout;
    layout.maxLineWidth = index % 2 != 0 ? 570.f : 500.f;
    layout.horizontal = engine::TextHAlignment::Left;
    auto text = EmojiLabel::create(node.message, largeText ? 35 : 28,
                                   node.characterId == 2 ? DARK_TEXT : WHITE_TEXT, layout);
    text->setAnchorPoint({0.5f, 0.5f});

    engine::Size textSize = text->contentSize();
    float width = std::max(textSize.width + 70, 120.0f);
    float height = textSize.height + 50;
    text->setPosition(width / 2, height / 2);
    bubble->setScale9Enabled(true);
    bubble->setContentSize({width, height});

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

    auto name = VelLabel::create(node.name, largeText ? 24 : 22, false);
    name->setAnchorPoint(main ? engine::Vec2(1, 0.5f) : engine::Vec2(0, 0.5f));
    name->setPosition(main ? width - 35 : 35, -15);
    name->setColor(NAME_COLOUR);
    bubble->addChild(name);
    return bubble;
}

engine::Ref<engine::Node> ChatScene::buildPicture(const ScriptNode& node) {
    // A picture that cannot be loaded or masked is left out: the column gets no
    // view for it and its step arithmetic stays that of the views it has.
    engine::Ref<engine::Texture> masked =
        ImageMasker::getMaskedRoundSprite("stories/" + storyId + "/" + node.message, "mask.png");
    if (!masked) {
        return nullptr;
    }
    auto picture = engine::Sprite::createWithTexture(masked);
    float scale = 0.75f * engine::Director::instance().contentScaleFactor();
    picture->setScale(scale);
    picture->setAnchorPoint({0, 0});

    bool main = node.isMainCharacter();
    engine::Size size = picture->contentSize();
    auto container = engine::Node::create();
    container->setContentSize({size.width * scale, size.height * scale});
    container->setPositionRefersToAnchor(true);
    container->setCascadeOpacityEnabled(true);
    container->setAnchorPoint(main ? engine::Vec2(1, 0) : engine::Vec2(0, 0));
    container->setPositionX(main ? 770 : 30);
    container->addChild(picture);

    float width = container->contentSize().width;
    auto name = VelLabel::create(node.name, largeText ? 24 : 22, false);
    name->setAnchorPoint(main ? engine::Vec2(1, 0.5f) : engine::Vec2(0, 0.5f));
    name->setPosition(main ? width - 35 : 35, -17);
    name->setColor(NAME_COLOUR);
    container->addChild(name);
    return container;
}

engine::Ref<engine::Node> ChatScene::createAnnouncementWidget(const std::string& text) {
    auto label = EmojiLabel::create(text, 56, announcementColour(nightMode));
    label->setAnchorPoint({0.5f, 0.0f});
    label->setName("announcement");
    label->setPositionX(400);
    float width = label->contentSize().width;
    if (width > ANNOUNCEMENT_MAX_WIDTH) {
        label->setScale(ANNOUNCEMENT_MAX_WIDTH / width);
    }
    return label;
}

// The column's views live in `column`, which moves up as a whole: a view's
// place in the scroll content is column y + its own y, the same as if every
// older view had been moved one by one, but a message costs one move instead
// of one per view already in the chat.
void ChatScene::addWidgetToInnerContainer(engine::Ref<engine::Node> widget, bool animate) {
    float base = baseline();
    float step = widget->contentSize().height + gap();
    columnHeight += step;
    float shiftBefore = columnShift;
    widget->setPositionY(base - shiftBefore);
    column->addChild(widget);
    moveUpWidgets(step, animate);
    // The new view stays at the baseline while the column slides past it.
    if (animate) {
        widget->runAction(engine::moveBy(SHIFT_TIME, {0, -step}));
    } else {
        widget->setPositionY(base - columnShift);
    }
    sharePrompt.moveWithColumn(step, SHIFT_TIME);
    chatWidgets.push_back(widget);
    if (!animate) {
        chatScrollView->setInnerContainerSize({800, base + columnHeight + 200});
        return;
    }
    widget->setVisible(false);
    widget->runAction(engine::sequence(engine::delay(REVEAL_DELAY), engine::show(),
                                       engine::callFunc([this] { afterReveal(); })));
}

void ChatScene::moveUpWidgets(float distance, bool animate) {
    columnShift += distance;
    if (animate) {
        column->runAction(engine::moveBy(SHIFT_TIME, {0, distance}));
    } else {
        column->stopAllActions();
        column->setPositionY(columnShift);
    }
}

void ChatScene::afterReveal() {
    chatScrollView->setInnerContainerSize({800, columnHeight + baseline() + 200});
    chatScrollView->jumpToBottom();
    storeProgressPercent();
    saveProgress();
    game->updateTap(-1);
    game->scheduleUserDefaultFlush();
    showShareTab();
}

void ChatScene::storeProgressPercent() {
    int percent = progressPercent(nodeIndex, script.nodeCount(), endsWithChoice);
    std::string key = storyId + "_progress";
    if (percent >= 1 && percent > store->getInt(key, 0)) {
        store->setInt(key, percent);
        game->scheduleUserDefaultFlush();
    }
}

// Presses on a bubble, frame by frame (state = bubbleTouchState, hold = the
// "touch-hold" timer of 0.85 s, scroll = |content y| now minus at the press):
//
//   event                      | state before   | does                             | state after
//   ---------------------------+----------------+----------------------------------+------------
//   any, while autoPlaying     | any            | nothing                          | unchanged
//   began                      | any            | close picker, note scroll, re-arm| PRESSING
//   moved (drag < 5 units)     | PRESSING       | nothing (the view scrolls)       | PRESSING
//   moved (drag >= 5 units)    | PRESSING       | the scroll view takes the press  | PRESSING
//   ended (lifted on bubble)   | PRESSING       | handleTap: tap, no tapReady gate | USED
//   ended                      | USED or IDLE   | nothing (hold already used it)   | unchanged
//   cancelled (taken by scroll)| PRESSING       | nothing: no tap                  | PRESSING
//   hold fires                 | PRESSING, <80  | showEmojis on the bubble         | USED
//   hold fires                 | PRESSING, >=80 | nothing                          | USED
//   hold fires                 | USED or IDLE   | nothing                          | unchanged
//
// So a quick lift taps, a still hold opens reactions, and a drag does neither
// unless it ends up held still within 80 units of where it started.
void ChatScene::imageViewTouchEvent(engine::Widget* sender, engine::TouchPhase type) {
    if (autoPlaying()) {
        return;
    }
    switch (type) {
    case engine::TouchPhase::Began:
        if (reactions.getEmojiPicker()) {
            hideEmojis();
        }
        pressedBubble = sender;
        bubbleTouchState = BUBBLE_PRESSING;
        pressScrollY = std::fabs(chatScrollView->verticalOffset());
        unschedule(TOUCH_HOLD_KEY);
        scheduleOnce(TOUCH_HOLD_KEY, LONG_PRESS_TIME, [this] { touchHoldFired(); });
        break;
    case engine::TouchPhase::Ended:
        if (bubbleTouchState == BUBBLE_PRESSING) {
            bubbleTouchState = BUBBLE_USED;
            handleTap();
        }
        break;
    default:
        break;
    }
}

void ChatScene::touchHoldFired() {
    if (bubbleTouchState != BUBBLE_PRESSING) {
        return;
    }
    bubbleTouchState = BUBBLE_USED;
    float scrolled = std::fabs(std::fabs(chatScrollView->verticalOffset()) - pressScrollY);
    if (scrolled < LONG_PRESS_TOLERANCE) {
        if (engine::Ref<engine::Node> bubble = pressedBubble.lock()) {
            showEmojis(bubble.get());
        }
    }
}

float ChatScene::settledContentY(const engine::Node& widget) const {
    // The newest view ends at the baseline; older ones have finished their own
    // slide, so only the column's pending move is left to add.
    if (!chatWidgets.empty() && chatWidgets.back().get() == &widget) {
        return baseline();
    }
    return columnShift + widget.positionY();
}
