// Announcement nodes: a large centred line between the messages, violet by day
// and white at night, followed by the longer break wait.
#include "src/reader/MessageKinds.h"

#include "engine/base/Color.h"
#include "engine/text/Label.h"
#include "src/widgets/EmojiLabel.h"

namespace {

// Builds the announcement line and supplies the table row through which the chat adds, times and
// recolours it. The name set in announcementWidget() is what recolourAnnouncement() later looks
// for, so both must use the same constant.
constexpr float ANNOUNCEMENT_MAX_WIDTH = 720;
constexpr const char* ANNOUNCEMENT_NAME = "announcement";

void addAnnouncement(MessageViewHost& chat, const ScriptNode& node, int, bool restoring) {
    chat.appendToChatColumn(announcementWidget(node.message, chat.isNightMode(), true), !restoring);
    if (!restoring) {
        chat.playSound("sounds/VL_BreakMessage.mp3");
        chat.delayTap(MessageViewHost::BREAK_WAIT);
    }
}

double announcementInterval(std::string_view, std::size_t) {
    return 2.0;
}

void recolourAnnouncement(engine::Node& view, bool night) {
    // ChatScene offers every view of the column to this function, so views of other kinds must
    // pass through untouched.
    if (view.name() == ANNOUNCEMENT_NAME) {
        if (auto* label = dynamic_cast<engine::Label*>(&view)) {
            label->setTextColor(announcementColour(night));
        }
    }
}

} // namespace

engine::Color4B announcementColour(bool night) {
    return night ? engine::Color4B(255, 255, 255, 255) : engine::Color4B(104, 88, 226, 255);
}

engine::Ref<engine::Node> announcementWidget(const std::string& text, bool night,
                                             bool picturesAtOnce) {
    EmojiLabel::Layout layout;
    layout.picturesAtOnce = picturesAtOnce;
    auto label = EmojiLabel::create(text, 56, announcementColour(night), layout);
    label->setAnchorPoint({0.5f, 0.0f});
    label->setName(ANNOUNCEMENT_NAME);
    label->setPositionX(400);
    float width = label->contentSize().width;
    if (width > ANNOUNCEMENT_MAX_WIDTH) {
        label->setScale(ANNOUNCEMENT_MAX_WIDTH / width);
    }
    return label;
}

const MessageKindRow ANNOUNCEMENT_MESSAGE = {NodeKind::Announcement, addAnnouncement,
                                             announcementInterval, recolourAnnouncement};
