// The ending: "THE END" closes the chat, a first completion is recorded and
// reported once, and 3 seconds later the end screen takes over.
#include "src/reader/ChatScene.h"

#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/core/VelGame.h"

void ChatScene::performEndingGame() {
    if (endingStarted()) {
        return;
    }
    playback.apply(PlaybackEvent::EndingStarted);
    pauseAutoChat();
    addWidgetToInnerContainer(createAnnouncementWidget("THE END"), true);
    game->playSound("sounds/VL_BreakMessage.mp3");

    // A story whose files could not all be read did not reach its real end.
    setting::NamedKey<bool> completedKey = setting::COMPLETED.of(storyId);
    if (storyReadable && !setting::read(*store, completedKey)) {
        setting::write(*store, completedKey, true);
        setting::write(*store, setting::FIRST_STORY_COMPLETED, true);
        std::string params = storyNameParams(storyId);
        PCTrackEventDDNA("storyCompleted", params);
        PCKochavaEvent("Story Completed");
        bool tutorial = setting::read(*store, setting::TUTORIAL_STORY) == storyId;
        PCTrackEventDDNA("missionCompleted", missionStartedParams(storyId, tutorial));
        if (tutorial) {
            setting::write(*store, setting::TUTORIAL_STORY, "");
            PCTrackEventDDNA("tutorialStoryCompletion", params);
        }
        PCEngagementWithDecisionPoint("StoryCompleted", params);
        game->scheduleUserDefaultFlush();
    }
    scheduleOnce(END_SCENE_KEY, END_SCENE_DELAY, [this] { handOver(); });
}

void ChatScene::handOver() {
    sharePrompt.forget();
    game->scheduleUserDefaultFlush();
    // Without an end screen the finished reader stays showing, and keeps its
    // guard so further taps add no second "THE END".
    if (auto endScene = Navigator::current().endScene(storyId)) {
        engine::Director::instance().replaceScene(endScene, SCENE_FADE);
        playback.apply(PlaybackEvent::HandedOver);
    }
}
