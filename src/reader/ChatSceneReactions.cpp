// Emoji reactions on bubbles. The picker, the stored reactions and the shared
// counts arrive with the reactions work; these keep the reader's calls in place.
#include "src/reader/ChatScene.h"

void ChatScene::downloadEmojiLikes() {}

void ChatScene::showEmojis(engine::Node*) {}

void ChatScene::hideEmojis() {
    if (emojiPicker) {
        emojiPicker->removeFromParent();
        emojiPicker = nullptr;
    }
}

void ChatScene::showEmojiLikes() {}
