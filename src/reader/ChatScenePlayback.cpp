// Playback: taps on the chat advance one node behind timed waits, automatic play
// paces itself by message length, the two-answer prompt switches files, and taps
// and play presses that come while the chat is rebuilt wait for it.
#include "src/reader/ChatScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "src/core/PlatformBridge.h"
#include "src/core/VelGame.h"
#include "src/reader/MessageKinds.h"
#include "src/widgets/EmojiLabel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* CHOICE_FONT = "fonts/MuseoSansRounded-900.ttf";
constexpr float CHOICE_FONT_SIZE = 50;
constexpr float CHOICE_TITLE_WIDTH = 280;
constexpr double AUTO_CONTINUE_DELAY = 0.25;
constexpr int TAP_MAX_MOVES = 7;
constexpr float TAP_MAX_SCROLL = 10;

} // namespace

double ChatScene::autoChatInterval(std::string_view type, std::size_t messageBytes) {
    return messageKindRow(nodeKindOf(type)).autoInterval(type, messageBytes);
}

void ChatScene::next() {
    advance();
}

void ChatScene::advance() {
    // A node the file does not describe properly is passed over, so one bad node
    // neither stops the story nor leaves a gap in the column.
    if (playback.restoring()) {
        // Automatic play meets a chat that is being rebuilt: nothing may be added
        // before the answer, or the rebuilt column would come after it.
        return;
    }
    int count = script.nodeCount();
    while (nodeIndex < count - 1) {
        ++nodeIndex;
        if (script.node(nodeIndex).isValid()) {
            addMessageView(nodeIndex, false);
            return;
        }
    }
    performEndingGame();
}

void ChatScene::chatViewTouched(engine::TouchPhase phase) {
    if (phase == engine::TouchPhase::Began) {
        touchMoves = 0;
        touchStartOffset = std::fabs(chatScrollView->verticalOffset());
    } else if (phase == engine::TouchPhase::Moved) {
        ++touchMoves;
    }
}

void ChatScene::chatViewClicked() {
    // A drag that scrolled the chat never advances the story.
    float scrolled = std::fabs(std::fabs(chatScrollView->verticalOffset()) - touchStartOffset);
    if (touchMoves > TAP_MAX_MOVES || scrolled >= TAP_MAX_SCROLL) {
        return;
    }
    if (playback.restoring()) {
        // Which node comes next is known only once the rebuild is done.
        playback.apply(PlaybackEvent::TapWhileRestoring);
        return;
    }
    if (acceptsTap()) {
        handleTap();
    }
}

void ChatScene::holdTapsWhileRestoring() {
    // The chat view is hidden until the save-file check answers, which is never
    // before the frame after the reader was entered, so a tap on its place stood
    // for nothing; this stands in for the view meanwhile. Bound to the layer,
    // which is drawn below all its children, it hears only what no control took.
    auto standIn = engine::TouchListener::create();
    standIn->swallowTouches = true;
    standIn->onTouchBegan = [this](const engine::Touch& touch) {
        if (!playback.restoring() ||
            !chatScrollView->worldBoundingBox().containsPoint(touch.location)) {
            return false;
        }
        chatViewTouched(engine::TouchPhase::Began);
        return true;
    };
    standIn->onTouchMoved = [this](const engine::Touch&) {
        chatViewTouched(engine::TouchPhase::Moved);
    };
    standIn->onTouchEnded = [this](const engine::Touch& touch) {
        if (chatScrollView->worldBoundingBox().containsPoint(touch.location)) {
            chatViewClicked();
        }
    };
    engine::Director::instance().eventDispatcher().addListener(standIn, this);
}

void ChatScene::takeInputHeldForRestore() {
    if (playback.restoring()) {
        return;
    }
    bool tap = playback.tapHeld(), play = playback.playHeld();
    playback.apply(PlaybackEvent::HeldInputTaken);
    if (tap && acceptsTap()) {
        handleTap();
    }
    if (play) {
        toggleAutoPlay();
    }
}

void ChatScene::handleTap() {
    if (reactions.getEmojiPicker()) {
        reactions.hideEmojis();
        game->playSound("sounds/VL_GenericClick.mp3");
        return;
    }
    if (sharePrompt.closeIfOpen()) {
        return;
    }
    if (choicePanel) {
        return;
    }
    advance();
    if (tutorialVisible) {
        hideTutorial();
    }
}

void ChatScene::delayTap(float seconds) {
    scheduleOnce(DELAY_TAP_KEY, seconds, [this] { playback.apply(PlaybackEvent::WaitOver); });
    playback.apply(PlaybackEvent::WaitStarted);
}

void ChatScene::toggleAutoPlay() {
    if (choicePanel) {
        return;
    }
    if (autoPlaying()) {
        pauseAutoChat();
        return;
    }
    if (playback.restoring()) {
        // Play starts from the node the rebuild ends on; a second press takes it back.
        playback.apply(PlaybackEvent::PlayWhileRestoring);
        return;
    }
    if (reactions.getEmojiPicker()) {
        hideEmojis();
    }
    playback.apply(PlaybackEvent::PlayStarted);
    autoPlayButton->loadTexture("pause.png", engine::ImageSource::Frame);
    advance();
    playAutoChat();
    if (tutorialVisible) {
        hideTutorial();
    }
    PCTrackEventDDNA("autoPlayToggle", "");
}

void ChatScene::playAutoChat() {
    if (nodeIndex >= script.nodeCount() - 1) {
        pauseAutoChat();
        return;
    }
    double interval = autoChatInterval(script.nodeType(nodeIndex), script.messageLength(nodeIndex));
    scheduleOnce(AUTO_CHAT_KEY, interval, [this] { autoChatStep(); });
}

void ChatScene::autoChatStep() {
    advance();
    runAction(engine::sequence(engine::delay(AUTO_CONTINUE_DELAY), engine::callFunc([this] {
                                   // A choice or the ending may have stopped play meanwhile.
                                   if (autoPlaying()) {
                                       playAutoChat();
                                   }
                               })));
}

void ChatScene::pauseAutoChat() {
    playback.apply(PlaybackEvent::PlayStopped);
    stopAllActions();
    unschedule(AUTO_CHAT_KEY);
    if (autoPlayButton && autoPlayButton->imageName() != "play.png") {
        autoPlayButton->loadTexture("play.png", engine::ImageSource::Frame);
    }
}

void ChatScene::showChoice(const std::string& textA, const std::string& fileA,
                           const std::string& textB, const std::string& fileB) {
    choicePanel = engine::Sprite::createWithSpriteFrameName("choice_center.png");
    if (!choicePanel) {
        choicePanel = engine::Sprite::create();
    }
    choicePanel->setPosition(400, choicePanelY);
    chatScrollView->innerContainer()->addChild(choicePanel);
    playback.apply(PlaybackEvent::ChoiceShown);
    announceChoice(textA, textB);
    choicePanel->setCascadeOpacityEnabled(true);
    choicePanel->setOpacity(0);
    // Visible after 0.4 s, answerable (opacity 255) after 1.4 s.
    engine::Sprite* panel = choicePanel.get();
    choicePanel->runAction(engine::sequence(
        engine::delay(0.4), engine::callFunc([panel] { panel->setOpacity(254); }),
        engine::delay(1.0), engine::callFunc([panel] { panel->setOpacity(255); })));

    engine::Size panelSize = choicePanel->contentSize();
    auto makeAnswer = [&](const std::string& text, const std::string& file, float anchorX,
                          float x) {
        auto button = engine::Button::create("choice_button.png", engine::ImageSource::Frame);
        button->setTitleText(text);
        button->setTitleFontName(CHOICE_FONT);
        button->setTitleFontSize(CHOICE_FONT_SIZE);
        button->setAnchorPoint({anchorX, 0.5f});
        button->setPosition(x, panelSize.height / 2);
        button->setName(file);
        button->setClickCallback([this](engine::Widget* sender) {
            if (choicePanel && choicePanel->opacity() == 255) {
                std::string chosen = sender->name();
                continueStory(chosen);
            } else if (choicePanel) {
                // Quick taps must not choose for the reader; a script that taps
                // as soon as a dump shows the answers learns why nothing happened.
                engine::logLine("reader", "an answer takes a tap once the prompt has faded in, "
                                          "1.4 s after it appears; this tap came before");
            }
        });
        choicePanel->addChild(button);
        return button;
    };
    auto answerA = makeAnswer(textA, fileA, 1.0f, 60);
    auto answerB = makeAnswer(textB, fileB, 0.0f, panelSize.width - 60);

    // Both answers share one size, the one at which the wider title fits.
    auto fit = [](engine::Button& button) {
        float width = button.titleLabel()->contentSize().width;
        return width > CHOICE_TITLE_WIDTH ? CHOICE_TITLE_WIDTH / width : 1.0f;
    };
    float factor = std::min(fit(*answerA), fit(*answerB));
    answerA->setTitleFontSize(CHOICE_FONT_SIZE * factor);
    answerB->setTitleFontSize(CHOICE_FONT_SIZE * factor);
}

void ChatScene::removeChoicePanel() {
    if (choicePanel) {
        choicePanel->removeFromParent();
        choicePanel = nullptr;
    }
    playback.apply(PlaybackEvent::ChoiceGone);
}

void ChatScene::continueStory(const std::string& file) {
    // Held: the prompt, and the button that called us, are removed below.
    engine::Ref<engine::Node> keep = choicePanel;
    StoryScript branch;
    if (branch.load(storyId, file) != ScriptLoadStatus::Ok) {
        // The branch cannot be read: the reading stays on the file it was in, so
        // the save still names readable files, and the story closes unfinished.
        // The place saved with the closing line is the node before the choice, so
        // a reopened story asks again instead of taking the choice as read.
        storyReadable = false;
        if (nodeIndex >= 0 && script.node(nodeIndex).kind == NodeKind::Choice) {
            --nodeIndex;
        }
        removeChoicePanel();
        performEndingGame();
        return;
    }
    scriptFile = file;
    nodeIndex = -1;
    script = std::move(branch);
    endsWithChoice = script.endsWithChoice();
    removeChoicePanel();
    // The first node of the branch comes at once, without a tap.
    advance();
}
