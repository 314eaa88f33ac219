// Reading progress: the save file "save/ID.plist" lists the script files read
// and the last node shown of each; restoring rebuilds the chat from it without
// sounds, waits or animation. A save that cannot be followed is set aside.
// The texts' measures are kept in the story's measure file (MeasureFile.h), so
// that the next reopen places its bubbles without shaping them.
#include "src/reader/ChatScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/WeakCallback.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"
#include "engine/text/TextMeasureStore.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/core/VelGame.h"
#include "src/reader/MeasureFile.h"
#include "src/reader/SavedPlace.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

std::string ChatScene::saveFilePath() const {
    return engine::FileSystem::instance().writablePath() + "save/" + storyId + ".plist";
}

void ChatScene::saveProgress() {
    if (readingPath.empty()) {
        readingPath.push_back(placeRecord(scriptFile, nodeIndex, script));
        PCTrackEventDDNA("storyStarted", storyNameParams(storyId));
        PCKochavaEvent("Story Started");
        bool tutorial = setting::read(*store, setting::TUTORIAL_STORY) == storyId;
        PCTrackEventDDNA("missionStarted", missionStartedParams(storyId, tutorial));
    } else {
        engine::Value& last = readingPath.back();
        const engine::Value* file = last.find("json");
        if (file && file->asString() == scriptFile) {
            last = placeRecord(scriptFile, nodeIndex, script);
        } else {
            readingPath.push_back(placeRecord(scriptFile, nodeIndex, script));
        }
    }
    auto& files = engine::FileSystem::instance();
    std::string folder = files.writablePath() + "save";
    if (!files.isDirectory(folder)) {
        files.createDirectory(folder);
    }
    // The worker writes a copy; a failed write leaves the old file for the next try.
    engine::FileWorker::instance().writePropertyList(saveFilePath(), engine::Value(readingPath),
                                                     nullptr);
}

void ChatScene::restoreChats() {
    sharePrompt.removeShareTab();
    chatScrollView->setVisible(false);
    clearColumn();

    // Answers for an earlier restore (two quick text-size switches) are dropped.
    int generation = ++restoreGeneration;
    playback.apply(PlaybackEvent::RestoreStarted);
    engine::FileWorker::instance().exists(
        saveFilePath(), engine::weakCallback(this, [this, generation](bool exists) {
            if (generation == restoreGeneration) {
                playback.apply(PlaybackEvent::RestoreAnswered);
                savedFileChecked(exists);
                takeInputHeldForRestore();
            }
        }));
}

ChatScene::ReloadResult ChatScene::reloadStory() {
    if (playback.restoring() || endingStarted()) {
        return ReloadResult::Busy;
    }
    // Everything the rebuild will read must load before anything is taken down.
    std::vector<std::string> files{"story.json"};
    for (const engine::Value& entry : readingPath) {
        if (const engine::Value* file = entry.find("json"); file && file->isString()) {
            files.push_back(file->asString());
        }
    }
    for (const std::string& file : files) {
        if (StoryScript().load(storyId, file) != ScriptLoadStatus::Ok) {
            return ReloadResult::DoesNotLoad;
        }
    }
    if (autoPlaying()) {
        pauseAutoChat();
    }
    const engine::Value::Array path = readingPath;
    sharePrompt.removeShareTab();
    clearColumn();
    measure_file::open(storyId, path, largeText);
    if (path.empty() || !rebuildFromSave(engine::Value(path))) {
        readingPath.clear();
        nodeIndex = -1;
        scriptFile = "story.json";
        startAfresh();
        return ReloadResult::Reloaded;
    }
    chatScrollView->jumpToBottom();
    chatScrollView->setVisible(true);
    if (sharePrompt.shouldReattach()) {
        showShareTab();
    }
    showEmojiLikes();
    return ReloadResult::Reloaded;
}

void ChatScene::savedFileChecked(bool exists) {
    if (!exists) {
        measure_file::open(storyId, {}, largeText);
        startAfresh();
        return;
    }
    std::string path = saveFilePath();
    std::optional<engine::Value> saved = engine::readPropertyListFile(path);
    measure_file::open(
        storyId, saved && saved->isArray() ? saved->asArray() : engine::Value::Array{}, largeText);
    if (!saved || !rebuildFromSave(*saved)) {
        setAside(path);
        startAfresh();
        return;
    }
    // What the rebuild measured is there for the next reopen.
    engine::TextMeasureStore::instance().writeSoon();
    chatScrollView->jumpToBottom();
    chatScrollView->runAction(engine::sequence(engine::delay(0.15), engine::show()));
    if (sharePrompt.shouldReattach()) {
        showShareTab();
    }
    showEmojiLikes();
}

bool ChatScene::rebuildFromSave(const engine::Value& saved) {
    if (!saved.isArray() || saved.asArray().empty()) {
        return false;
    }
    for (const engine::Value& entry : saved.asArray()) {
        const engine::Value* file = entry.find("json");
        const engine::Value* index = entry.find("index");
        if (!file || !file->isString() || !index || !index->isInt()) {
            return false;
        }
    }
    readingPath = saved.asArray();
    for (engine::Value& entry : readingPath) {
        scriptFile = entry.find("json")->asString();
        int64_t last = entry.find("index")->asInt();
        if (script.load(storyId, scriptFile) != ScriptLoadStatus::Ok) {
            return false;
        }
        // A record with an anchor follows its line through an updated story; one of
        // an older build is read by its index, which must then lie in the file.
        if (auto anchor = recordAnchor(entry)) {
            last = reanchoredIndex(script, last, *anchor);
            entry = placeRecord(scriptFile, static_cast<int>(last), script);
        } else if (last < -1 || last >= script.nodeCount()) {
            return false;
        }
        endsWithChoice = script.endsWithChoice();
        nodeIndex = static_cast<int>(last);
        // About one view per node: room for them at once rather than by doubling.
        chatWidgets.reserve(chatWidgets.size() + static_cast<std::size_t>(nodeIndex + 1));
        column->reserveChildren(column->childCount() + static_cast<std::size_t>(nodeIndex + 1));
        for (int i = 0; i <= nodeIndex; ++i) {
            addMessageView(i, true);
        }
    }
    return true;
}

void ChatScene::clearColumn() {
    // The reaction picker and the prompt live in the content too.
    chatScrollView->innerContainer()->removeAllChildren();
    reactions.forgetPicker();
    choicePanel = nullptr;
    playback.apply(PlaybackEvent::ChoiceGone);
    chatScrollView->setInnerContainerSize({800, 0});
    chatWidgets.clear();
    columnHeight = 0;
    columnShift = 0;
    // The bubbles report their presses through the column, one callback for all.
    column = ChatColumn::create([this](engine::Widget* sender, engine::TouchPhase phase) {
        imageViewTouchEvent(sender, phase);
    });
    chatScrollView->innerContainer()->addChild(column);
}

void ChatScene::setAside(const std::string& path) {
    // Kept for inspection under another name instead of being overwritten by the
    // next save.
    std::error_code error;
    std::filesystem::rename(path, path + ".damaged-" + std::to_string(std::time(nullptr)), error);
}

void ChatScene::startAfresh() {
    // After a save that could not be followed, the column may hold part of it.
    if (!chatWidgets.empty() || !readingPath.empty()) {
        clearColumn();
        readingPath.clear();
        nodeIndex = -1;
        scriptFile = "story.json";
    }
    script.load(storyId, "story.json");
    endsWithChoice = script.endsWithChoice();
    storyReadable = script.isReadable();
    chatScrollView->setVisible(true);
}
