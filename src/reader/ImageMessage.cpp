// Image nodes: a round picture from the story folder on the speaker's side.
#include "src/reader/ChatScene.h"
#include "src/reader/MessageKinds.h"

namespace {

void addPicture(ChatScene& scene, const ScriptNode& node, int, bool restoring) {
    MessageKindRow::speakerArrives(scene, node, restoring);
    if (engine::Ref<engine::Node> widget = MessageKindRow::picture(scene, node)) {
        scene.addWidgetToInnerContainer(widget, !restoring);
    }
}

double pictureInterval(std::string_view, std::size_t) {
    return 2.0;
}

} // namespace

const MessageKindRow IMAGE_MESSAGE = {NodeKind::Image, addPicture, pictureInterval, nullptr};
