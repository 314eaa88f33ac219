// The reader's emoji reactions: the picker over a bubble, the marks of the
// reader's own reactions, and the requests that move a vote and fetch the shared
// counts. Owned by the ChatScene it serves, so the scene outlives it; it reaches
// the chat only through ChatHost.
#pragma once

#include "engine/base/Ref.h"
#include "engine/platform/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

namespace engine {
class HttpClient;
struct HttpResponse;
} // namespace engine

class ChatHost;

class ReactionController {
public:
    static constexpr const char* DOWNLOAD_EMOJI_LIKES_KEY = "downloadEmojiLikes";
    static constexpr double DOWNLOAD_AFTER_VOTE = 1.0;

    explicit ReactionController(ChatHost& chat) : chat(chat) {}
    ReactionController(const ReactionController&) = delete;
    ReactionController& operator=(const ReactionController&) = delete;

    void downloadEmojiLikes();
    void showEmojis(engine::Node* bubble);
    void hideEmojis();
    void showEmojiLikes();
    void saveEmojiLikes(int lineValue, int emoji);
    void incrementEmojiLikes(int lineValue, int emoji);
    void decrementEmojiLikes(int lineValue, int emoji);
    void onIncrementRequestCompleted(engine::HttpClient* client,
                                     const engine::HttpResponse& response);
    void onDownloadEmojiRequestCompleted(engine::HttpClient* client,
                                         const engine::HttpResponse& response);
    std::string reactionFilePath() const;
    std::string countsFilePath() const;

    engine::Node* getEmojiPicker() const { return emojiPicker.get(); }
    const std::vector<engine::Ref<engine::Sprite>>& getEmojiMarks() const { return emojiMarks; }
    // The scroll content was emptied: the picker went with it.
    void forgetPicker() { emojiPicker = nullptr; }

private:
    void emojiChosen(int lineValue, int emoji);

    ChatHost& chat;
    engine::Ref<engine::Node> emojiPicker;
    std::vector<engine::Ref<engine::Sprite>> emojiMarks;
    // The reaction dictionary last handed to the file worker, while writes of it
    // are queued: a second choice starts from it, not from the older file.
    engine::Value pendingReactions;
    int reactionWritesPending = 0;
};
