// The message-kind table, generated from the kind list, and what the rows of
// the speakers' kinds share.
#include "src/reader/MessageKinds.h"

#include "engine/base/Color.h"
#include "src/widgets/VelLabel.h"

namespace {

#define VELMORA_ROW_ADDRESS(kind, word, keys, readerRow) &readerRow,
// The table holds addresses, so it does not depend on the rows of other files being initialised
// first. Its order is that of the kind list, which the lookup below relies on.
const MessageKindRow* const TABLE[] = {VELMORA_NODE_KINDS(VELMORA_ROW_ADDRESS)};
#undef VELMORA_ROW_ADDRESS
// This catches a differing number of rows, but not rows in a different order.
static_assert(std::size(TABLE) == story::KIND_COUNT);

const engine::Color3B NAME_COLOUR(136, 174, 194);

} // namespace

std::span<const MessageKindRow* const> messageKindTable() {
    return TABLE;
}

const MessageKindRow& messageKindRow(NodeKind kind) {
    auto index = static_cast<std::size_t>(kind);
    // A value outside the table gets the first row instead of reading past the end. A negative one
    // becomes a huge index in the cast and ends there too.
    return *TABLE[index < std::size(TABLE) ? index : 0];
}

void speakerArrives(MessageViewHost& chat, const ScriptNode& node, bool restoring) {
    if (restoring) {
        return;
    }
    chat.playSound(node.isMainCharacter() ? "sounds/VL_MainMessage.mp3"
                                          : "sounds/VL_OtherMessage.mp3");
    chat.delayTap(MessageViewHost::MESSAGE_WAIT);
}

engine::Ref<engine::Node> speakerName(const MessageViewHost& chat, const ScriptNode& node,
                                      float width, float y) {
    bool main = node.isMainCharacter();
    auto name = VelLabel::create(node.name, chat.isLargeText() ? 24 : 22, false);
    name->setAnchorPoint(main ? engine::Vec2(1, 0.5f) : engine::Vec2(0, 0.5f));
    // The anchor and the x go together: under a view 300 wide, a main character's name ends at x
    // 265 and another speaker's begins at x 35.
    name->setPosition(main ? width - 35 : 35, y);
    name->setColor(NAME_COLOUR);
    return name;
}
