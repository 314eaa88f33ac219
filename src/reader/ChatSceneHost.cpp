// What the scene offers the message rows (MessageViewHost) and its controllers
// (ChatHost) beyond its own named operations: the core's sound and flush, the
// column's membership, the scroll content, the clickables and a keyed timer.
#include "src/reader/ChatScene.h"

#include "src/core/VelGame.h"

#include <vector>

void ChatScene::playSound(const std::string& path) {
    game->playSound(path);
}

void ChatScene::scheduleUserDefaultFlush() {
    game->scheduleUserDefaultFlush();
}

bool ChatScene::isInColumn(const engine::Node& view) const {
    return column && view.parent() == column.get();
}

void ChatScene::addToChatContent(engine::Ref<engine::Node> node) {
    chatScrollView->innerContainer()->addChild(node);
}

void ChatScene::removeClickable(engine::Node* node) {
    std::erase_if(clickables, [node](const engine::Ref<engine::Node>& clickable) {
        return clickable.get() == node;
    });
}

void ChatScene::scheduleOnScene(std::string_view key, double seconds,
                                std::function<void()> callback) {
    scheduleOnce(key, seconds, std::move(callback));
}
