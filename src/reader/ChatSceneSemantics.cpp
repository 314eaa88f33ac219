// ChatScene: what a screen reader is told, and the keyboard in the reader. The
// controls are named by what they do (their pictures say nothing to it), each
// message is named as it is spoken and announced as it arrives, and Space,
// Enter or Down reveal the next message wherever a tap on the chat would.
#include "src/reader/ChatScene.h"

#include "engine/scene/Director.h"
#include "src/reader/EmojiPicker.h"
#include "src/reader/SpokenText.h"
#include "src/widgets/ControlSemantics.h"

namespace {

// The reader's own reaction on a bubble, by the mark the reactions put on it.
std::string reactionOn(const engine::Node& bubble) {
    for (const auto& child : bubble.children()) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(child.get())) {
            for (int e = 0; e < 5; ++e) {
                if (sprite->imageName() == EmojiPicker::emojiFrame(e)) {
                    return EmojiPicker::emojiName(e);
                }
            }
        }
    }
    return "";
}

} // namespace

void ChatScene::describeControls() {
    if (engine::Node* menu = childByTag(TAG_MENU)) {
        menu->setSemantics(buttonSemantics("Menu"));
    }
    if (engine::Node* close = childByTag(TAG_CLOSE)) {
        close->setSemantics(buttonSemantics("Close"));
    }
    textSizeButton->setSemanticsProvider(
        [this] { return buttonSemantics("Large text", switchState(largeText)); });
    autoPlayButton->setSemanticsProvider(
        [this] { return buttonSemantics("Play", switchState(autoPlaying())); });
    dayNightButton->setSemanticsProvider(
        [this] { return buttonSemantics("Night mode", switchState(nightMode)); });
}

void ChatScene::describeView(engine::Node& view, const ScriptNode& node, bool restoring) {
    engine::Semantics semantics;
    switch (node.kind) {
    case NodeKind::Announcement:
        semantics.role = engine::SemanticsRole::Heading;
        semantics.label = spokenText(node.message);
        break;
    case NodeKind::Image:
        semantics.role = engine::SemanticsRole::Image;
        semantics.label =
            spokenLine(node.name, node.description.empty() ? "picture" : node.description);
        break;
    default: {
        std::string line = spokenLine(node.name, node.message);
        engine::Node* bubble = &view;
        view.setSemanticsProvider([line, bubble] {
            engine::Semantics said;
            said.role = engine::SemanticsRole::Message;
            said.label = line;
            if (std::string reaction = reactionOn(*bubble); !reaction.empty()) {
                said.label += " (" + reaction + ")";
            }
            return said;
        });
        if (!restoring) {
            engine::Director::instance().accessibility().announce(line);
        }
        return;
    }
    }
    view.setSemantics(semantics);
    if (!restoring) {
        engine::Director::instance().accessibility().announce(semantics.label);
    }
}

void ChatScene::announceChoice(const std::string& textA, const std::string& textB) {
    engine::Director::instance().accessibility().announce("Choose: " + spokenText(textA) + ", or " +
                                                          spokenText(textB));
}

bool ChatScene::readerKey(engine::KeyCode key) {
    bool reveals = key == engine::KeyCode::Space || key == engine::KeyCode::Enter;
    bool reacts = key == engine::KeyCode::Right;
    if (!reveals && !reacts && key != engine::KeyCode::Down) {
        return false;
    }
    // A dialog or the side menu on the overlay takes every tap while it is open;
    // the keys leave the chat under it alone too.
    if (overlay && overlay->childCount() > 0) {
        return true;
    }
    if (reacts) {
        // What a long press on the newest bubble does, for those who cannot
        // hold a finger on it: the picker opens over it, its emoji next in Tab.
        for (auto view = chatWidgets.rbegin(); view != chatWidgets.rend(); ++view) {
            if (dynamic_cast<engine::ImageView*>(view->get())) {
                showEmojis(view->get());
                break;
            }
        }
        return true;
    }
    // As a tap on the chat view that did not scroll it (chatViewClicked).
    if (playback.restoring()) {
        playback.apply(PlaybackEvent::TapWhileRestoring);
        return true;
    }
    if (acceptsTap()) {
        handleTap();
        return true;
    }
    // Down scrolls when there is nothing to reveal; Space and Enter do nothing else.
    return reveals;
}
