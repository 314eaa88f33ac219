// Text nodes (and nodes of any "type" word the format does not name): a bubble
// on the speaker's side, paced in automatic play by the length of the message.
#include "src/reader/ChatScene.h"
#include "src/reader/MessageKinds.h"

namespace {

void addBubble(ChatScene& scene, const ScriptNode& node, int index, bool restoring) {
    MessageKindRow::speakerArrives(scene, node, restoring);
    if (engine::Ref<engine::Node> widget = MessageKindRow::bubble(scene, node, index)) {
        scene.addWidgetToInnerContainer(widget, !restoring);
    }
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
