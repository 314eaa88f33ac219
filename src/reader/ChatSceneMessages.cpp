// Message views: script nodes become bubbles, round pictures and announcements
// (each kind's row, in its own file, builds them: MessageKinds.h) stacked in the
// chat column, newest at the bottom; presses on bubbles are told apart as taps
// (advance) and long presses (reactions).
#include "src/reader/ChatScene.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Settings.h"
#include "src/core/SettingKeys.h"
#include "src/core/VelGame.h"
#include "src/reader/MessageKinds.h"

#include <cmath>

namespace {

constexpr float LONG_PRESS_TOLERANCE = 80;

} // namespace

void ChatScene::addMessageView(int index, bool restoring) {
    ScriptNode node = script.node(index);
    if (!node.isValid()) {
        return; // adds nothing, so the column's steps stay those of the shown nodes
    }
    std::size_t viewsBefore = chatWidgets.size();
    messageKindRow(node.kind).addView(*this, node, index, restoring);
    if (chatWidgets.size() > viewsBefore) {
        describeView(*chatWidgets.back(), node, restoring);
    }
}

engine::Ref<engine::Node> ChatScene::createAnnouncementWidget(const std::string& text) {
    return announcementWidget(text, nightMode);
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
    setting::NamedKey<int> key = setting::PROGRESS.of(storyId);
    if (percent >= 1 && percent > setting::read(*store, key)) {
        setting::write(*store, key, percent);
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
