// Announcement nodes: a large centred line between the messages, violet by day
// and white at night, followed by the longer break wait.
#include "engine/text/Label.h"
#include "src/core/VelGame.h"
#include "src/reader/ChatScene.h"
#include "src/reader/MessageKinds.h"

namespace {

void addAnnouncement(ChatScene& scene, const ScriptNode& node, int, bool restoring) {
    scene.addWidgetToInnerContainer(scene.createAnnouncementWidget(node.message), !restoring);
    if (!restoring) {
        MessageKindRow::game(scene).playSound("sounds/VL_BreakMessage.mp3");
        scene.delayTap(ChatScene::BREAK_WAIT);
    }
}

double announcementInterval(std::string_view, std::size_t) {
    return 2.0;
}

void recolourAnnouncement(engine::Node& view, bool night) {
    if (view.name() == "announcement") {
        if (auto* label = dynamic_cast<engine::Label*>(&view)) {
            label->setTextColor(announcementColour(night));
        }
    }
}

} // namespace

const MessageKindRow ANNOUNCEMENT_MESSAGE = {NodeKind::Announcement, addAnnouncement,
                                             announcementInterval, recolourAnnouncement};
