// The reader: one story read as a chat, tap by tap. One class split into one
// source unit per concern: scene and controls (ChatScene.cpp), playback,
// progress, ending and message views; reactions and the share prompt are
// controllers the scene owns.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/platform/Value.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchPhase.h"
#include "src/core/VelLayer.h"
#include "src/reader/ChatColumn.h"
#include "src/reader/ChatHost.h"
#include "src/reader/ChatInspection.h"
#include "src/reader/MessageViewHost.h"
#include "src/reader/Playback.h"
#include "src/reader/ReactionController.h"
#include "src/reader/ReadingPercent.h"
#include "src/reader/SharePromptController.h"
#include "src/reader/StoryScript.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
struct HttpResponse;
} // namespace engine

// The message rows and the controllers reach the scene only through the two
// interfaces it implements, MessageViewHost and ChatHost.
class ChatScene : public VelLayer, public MessageViewHost, public ChatHost {
public:
    // A press on a bubble: may it still become a long press (Pressing), or was it
    // used by a tap or a hold (Used)? Kept as the stored integers.
    enum BubbleTouch : int32_t { BUBBLE_IDLE = 0, BUBBLE_PRESSING = 1, BUBBLE_USED = -1 };
    // The share prompt's status, kept by its controller.
    using ShareStatus = SharePromptController::ShareStatus;
    static constexpr ShareStatus SHARE_NOT_OFFERED = SharePromptController::SHARE_NOT_OFFERED;
    static constexpr ShareStatus SHARE_OFFERED = SharePromptController::SHARE_OFFERED;

    static const std::array<engine::Color3B, CHARACTER_COUNT> BUBBLE_COLORS;

    // Tags of the clickables.
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_MENU = 1;

    // Timer keys on the layer.
    static constexpr const char* DELAY_TAP_KEY = "delay-tap";
    static constexpr const char* AUTO_CHAT_KEY = "auto-chat";
    static constexpr const char* END_SCENE_KEY = "end-scene";
    static constexpr const char* TOUCH_HOLD_KEY = "touch-hold";

    // MESSAGE_WAIT and BREAK_WAIT, the waits the message rows set, come with
    // MessageViewHost.
    static constexpr float REVEAL_DELAY = 0.4f;
    static constexpr float SHIFT_TIME = 0.2f;
    static constexpr float LONG_PRESS_TIME = 0.85f;
    static constexpr float END_SCENE_DELAY = 3.0f;
    static constexpr float SCENE_FADE = 0.25f;

    // Null (and the caller keeps its scene) when the id is not a safe name or the
    // story has no "stories/ID/story.json".
    static engine::Ref<engine::Scene> createScene(const std::string& storyId);

    ChatScene();
    ~ChatScene() override;
    std::string className() const override { return "ChatScene"; }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    void showTutorial();
    void hideTutorial();

    // ---- Playback (ChatScenePlayback.cpp)
    void next();
    void handleTap();
    void delayTap(float seconds) override;
    void playAutoChat();
    void pauseAutoChat() override;
    void showChoice(const std::string& textA, const std::string& fileA, const std::string& textB,
                    const std::string& fileB) override;
    void continueStory(const std::string& file);

    // ---- Progress (ChatSceneProgress.cpp)
    void saveProgress();
    void restoreChats();
    // Live preview (velmora --watch): rebuilds the chat from the reading path in
    // memory on the story's files as they are now, each place re-anchored by its
    // line as a saved place is, so the reader stays on the same message.
    enum class ReloadResult { Reloaded, Busy, DoesNotLoad };
    // Busy while the chat is being rebuilt or the story is ending (try again
    // later); DoesNotLoad, with nothing changed, when a file of the reading path
    // no longer loads: the version on screen stays.
    ReloadResult reloadStory();

    // ---- Ending (ChatSceneEnding.cpp)
    void performEndingGame();

    // ---- Message views (ChatSceneMessages.cpp)
    void addMessageView(int index, bool restoring);
    engine::Ref<engine::Node> createAnnouncementWidget(const std::string& text);
    void addWidgetToInnerContainer(engine::Ref<engine::Node> widget, bool animate);
    void appendToChatColumn(engine::Ref<engine::Node> widget, bool animate) override {
        addWidgetToInnerContainer(std::move(widget), animate);
    }
    void moveUpWidgets(float distance, bool animate);
    // The touch listener of every bubble (taps and long presses), through the column.
    void imageViewTouchEvent(engine::Widget* sender, engine::TouchPhase type);
    // The core's sound player, for the message rows and the controllers.
    void playSound(const std::string& path) override;

    // ---- Reactions and share prompt (ReactionController, SharePromptController)
    // The scene's own names for them, handed on to the controllers it owns.
    void downloadEmojiLikes() { reactions.downloadEmojiLikes(); }
    void showEmojis(engine::Node* bubble) { reactions.showEmojis(bubble); }
    void hideEmojis() { reactions.hideEmojis(); }
    void showEmojiLikes() { reactions.showEmojiLikes(); }
    void showShareTab() { sharePrompt.showShareTab(); }
    void saveEmojiLikes(int lineValue, int emoji) { reactions.saveEmojiLikes(lineValue, emoji); }
    void incrementEmojiLikes(int lineValue, int emoji) {
        reactions.incrementEmojiLikes(lineValue, emoji);
    }
    void decrementEmojiLikes(int lineValue, int emoji) {
        reactions.decrementEmojiLikes(lineValue, emoji);
    }
    // The client argument is the one that answered; the handlers need only the answer.
    void onIncrementRequestCompleted(engine::HttpClient* client,
                                     const engine::HttpResponse& response) {
        reactions.onIncrementRequestCompleted(client, response);
    }
    void onDownloadEmojiRequestCompleted(engine::HttpClient* client,
                                         const engine::HttpResponse& response) {
        reactions.onDownloadEmojiRequestCompleted(client, response);
    }
    static constexpr const char* DOWNLOAD_EMOJI_LIKES_KEY =
        ReactionController::DOWNLOAD_EMOJI_LIKES_KEY;
    static constexpr double DOWNLOAD_AFTER_VOTE = ReactionController::DOWNLOAD_AFTER_VOTE;
    // ---- What the chat is (ChatHost), and everything else one may look at
    const std::string& getStoryId() const override { return storyId; }
    int getNodeIndex() const override { return nodeIndex; }
    const StoryScript& getScript() const override { return script; }
    const std::vector<engine::Ref<engine::Node>>& getChatWidgets() const override {
        return chatWidgets;
    }
    bool isAutoPlaying() const override { return autoPlaying(); }
    bool isNightMode() const override { return nightMode; }
    bool isLargeText() const override { return largeText; }
    // For the tests, the benchmarks and the headless dump.
    ChatInspection inspect() const;
    // The save file of this story: writable path + "save/ID.plist".
    std::string saveFilePath() const;

    // The columns' shared arithmetic, exposed for tests.
    static int progressPercent(int nodeIndex, int nodeCount, bool endsWithChoice) {
        return readingPercent(nodeIndex, nodeCount, endsWithChoice);
    }
    static double autoChatInterval(std::string_view type, std::size_t messageBytes);

private:
    // ---- What the controllers ask of the chat (ChatHost)
    bool isInColumn(const engine::Node& view) const override;
    float settledContentY(const engine::Node& widget) const override;
    void addToChatContent(engine::Ref<engine::Node> node) override;
    void removeClickable(engine::Node* node) override;
    engine::Settings& settings() override { return *store; }
    void scheduleUserDefaultFlush() override;
    void scheduleOnScene(std::string_view key, double seconds,
                         std::function<void()> callback) override;
    engine::WeakRef<engine::Node> lifetime() override { return this; }

    void buildLayout();
    // ---- What a screen reader is told, and the keys (ChatSceneSemantics.cpp)
    void describeControls();
    void describeView(engine::Node& view, const ScriptNode& node, bool restoring);
    void announceChoice(const std::string& textA, const std::string& textB);
    bool readerKey(engine::KeyCode key);
    void toggleTextSize();
    void toggleDayNight();
    void toggleAutoPlay();
    void recolourAnnouncements();
    // One advance step: the next node, or the ending after the last.
    void advance();
    void autoChatStep();
    void chatViewTouched(engine::TouchPhase phase);
    void chatViewClicked();
    void holdTapsWhileRestoring();
    void takeInputHeldForRestore();
    void touchHoldFired();
    void afterReveal();
    void storeProgressPercent();
    void savedFileChecked(bool exists);
    bool rebuildFromSave(const engine::Value& saved);
    void startAfresh();
    void setAside(const std::string& path);
    // Empties the scroll content and starts a new, empty column.
    void clearColumn();
    void handOver();
    void removeChoicePanel();
    float gap() const { return largeText ? 50.f : 40.f; }
    float baseline() const;

    engine::Value::Array readingPath;
    engine::Ref<engine::LayerColor> background;
    std::vector<engine::Ref<engine::Node>> chatWidgets;
    StoryScript script;
    engine::Ref<engine::Sprite> choicePanel;
    engine::Ref<engine::Sprite> tutorialHint;
    engine::Ref<engine::ScrollView> chatScrollView;
    engine::Ref<engine::ImageView> autoPlayButton;
    engine::Ref<engine::ImageView> textSizeButton;
    engine::Ref<engine::ImageView> dayNightButton;
    engine::WeakRef<engine::Node> pressedBubble;
    std::string storyId;
    std::string scriptFile = "story.json";
    float chatViewHeight = 0;
    float columnHeight = 0;
    float choicePanelY = 150;
    float touchStartOffset = 0;
    float pressScrollY = 0;
    float navBarHeight = 95;
    float bottomBarHeight = 105;
    int nodeIndex = -1;
    int touchMoves = 0;
    BubbleTouch bubbleTouchState = BUBBLE_IDLE;
    bool nightMode = false;
    bool largeText = false;
    bool tutorialShown = false;
    bool tutorialVisible = false;
    bool endsWithChoice = false;

    // Waits, automatic play, the prompt, the ending guard (set from the ending
    // until the hand-over) and the rebuild from the save file.
    Playback playback;
    bool tapReady() const { return playback.tapReady(); }
    bool autoPlaying() const { return playback.autoPlaying(); }
    bool endingStarted() const { return playback.endingStarted(); }
    // The prompt's presence as well as the state: after an unreadable branch the
    // ending may show the prompt again, and it still holds taps back.
    bool acceptsTap() const { return playback.acceptsTap() && !choicePanel; }
    bool storyReadable = true;
    // Holds the views; it moves up as a whole instead of every view (ChatColumn).
    engine::Ref<ChatColumn> column;
    // How far the column has been asked to move up in all.
    float columnShift = 0;
    // Bumped by every restore, so a file check answered for an older one is dropped.
    int restoreGeneration = 0;

    // Declared last: they reach the scene's members, so they go first.
    ReactionController reactions{*this};
    SharePromptController sharePrompt{*this};
};
