// What the reader shows and holds, in one value for those who look without
// acting: the tests, the benchmarks and the headless dump. ChatScene::inspect()
// fills it; the pointers are the scene's own nodes, valid while the scene is.
#pragma once

#include "engine/base/Ref.h"
#include "engine/platform/Value.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

#include <string>
#include <vector>

struct ChatInspection {
    // ---- The story
    std::string scriptFile;
    // The reading path: every file read, with the node index reached in it.
    engine::Value::Array readingPath;
    // False once the reading path met a file it could not load.
    bool storyReadable = true;

    // ---- Nodes on screen
    engine::ScrollView* chatScrollView = nullptr;
    engine::Sprite* choicePanel = nullptr;
    engine::Sprite* tutorialHint = nullptr;
    engine::LayerColor* background = nullptr;
    engine::ImageView* autoPlayButton = nullptr;
    engine::ImageView* textSizeButton = nullptr;
    engine::ImageView* dayNightButton = nullptr;
    float columnHeight = 0;
    float chatViewHeight = 0;

    // ---- Playback
    bool tapReady = false;
    bool ending = false;

    // ---- Reactions and the share prompt
    engine::Node* emojiPicker = nullptr;
    std::vector<engine::Ref<engine::Sprite>> emojiMarks;
    // "save/ID_emojis.plist" and "save/ID_downloaded_likes.json" under the writable path.
    std::string reactionFilePath;
    std::string countsFilePath;
    engine::Node* shareTab = nullptr;
    bool shareTabOpen = false;
    bool shareTabOnLeft = false;
    int shareStatus = 0;
    int shareNodeIndex = 0;
};
