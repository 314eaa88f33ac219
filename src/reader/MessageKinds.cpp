// The message-kind table and what its rows share of the scene.
#include "src/reader/MessageKinds.h"

#include "engine/base/Color.h"
#include "src/core/VelGame.h"
#include "src/reader/ChatScene.h"

namespace {

// One entry per story::NodeKind, in the enum's order.
const MessageKindRow* const TABLE[] = {&TEXT_MESSAGE, &IMAGE_MESSAGE, &ANNOUNCEMENT_MESSAGE,
                                       &CHOICE_MESSAGE};

} // namespace

std::span<const MessageKindRow* const> messageKindTable() {
    return TABLE;
}

const MessageKindRow& messageKindRow(NodeKind kind) {
    for (const MessageKindRow* row : TABLE) {
        if (row->kind == kind) {
            return *row;
        }
    }
    return TEXT_MESSAGE;
}

engine::Color4B announcementColour(bool night) {
    return night ? engine::Color4B(255, 255, 255, 255) : engine::Color4B(104, 88, 226, 255);
}

VelGame& MessageKindRow::game(ChatScene& scene) {
    return *scene.game;
}

engine::Ref<engine::Node> MessageKindRow::bubble(ChatScene& scene, const ScriptNode& node,
                                                 int index) {
    return scene.buildBubble(node, index);
}

engine::Ref<engine::Node> MessageKindRow::picture(ChatScene& scene, const ScriptNode& node) {
    return scene.buildPicture(node);
}

void MessageKindRow::speakerArrives(ChatScene& scene, const ScriptNode& node, bool restoring) {
    if (restoring) {
        return;
    }
    scene.game->playSound(node.isMainCharacter() ? "sounds/VL_MainMessage.mp3"
                                                 : "sounds/VL_OtherMessage.mp3");
    scene.delayTap(ChatScene::MESSAGE_WAIT);
}
