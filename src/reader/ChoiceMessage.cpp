// Choice nodes: the two answers under the chat. The prompt ends automatic play
// and adds no view to the column; a rebuilt chat shows no old prompt.
#include "src/reader/MessageKinds.h"

namespace {

void addChoice(MessageViewHost& chat, const ScriptNode& node, int, bool restoring) {
    if (restoring) {
        return;
    }
    // The prompt's button and timers are reset by showChoice.
    bool wasPlaying = chat.isAutoPlaying();
    chat.showChoice(node.choiceTextA, node.choiceFileA, node.choiceTextB, node.choiceFileB);
    if (wasPlaying) {
        chat.pauseAutoChat();
    }
    chat.delayTap(MessageViewHost::BREAK_WAIT);
}

double choiceInterval(std::string_view, std::size_t) {
    return 2.0;
}

} // namespace

const MessageKindRow CHOICE_MESSAGE = {NodeKind::Choice, addChoice, choiceInterval, nullptr};
